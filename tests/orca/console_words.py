"""What a listener must hear from the console, on either front end: the
commands' names and descriptions, and the phrase of each event, with the
readout's number (its decimal separator follows the language)."""

import re

# In the order Tab visits them.
COMMANDS = {
    "ПУСК": "Запуск дозирования",
    "СТОП": "Общий СТОП",
    "ТАРА": "Оттарить весы",
    "ОТКРЫТЬ": "Открыть ЗАДВИЖКУ весов",
    "ЗАКРЫТЬ": "Закрыть ЗАДВИЖКУ весов",
}

# Orca 43 reads "10.0" as "10 .0".
_KG = r"\d+ ?[.,]\d кГ"
EVENTS = {
    "dose reached": re.compile(r"Доза набрана, верхняя задвижка закрыта, 1000 ?[.,]0 кГ"),
    "emptied": re.compile(r"Бункер выгружен, нижняя задвижка открыта, 10 ?[.,]0 кГ"),
    "stopped": re.compile(r"Общий стоп, задвижки закрыты, " + _KG),
    "gate closed": re.compile(r"Нижняя задвижка закрыта, " + _KG),
    "tared": re.compile(r"Весы оттарированы, 0 ?[.,]0 кГ"),
}


def heard_command(text, name):
    """The focus speech names the command and reads its description."""
    return re.search(rf"(^|\| )\s*{name}\b", text) is not None and COMMANDS[name] in text


def event_in(text, event):
    return EVENTS[event].search(text)


def times_said(text, event):
    return len(EVENTS[event].findall(text))


def weight_in(phrase):
    """The kilograms a phrase ends with."""
    whole, tenth = re.search(r"(\d+) ?[.,](\d) кГ", phrase).groups()
    return float(f"{whole}.{tenth}")
