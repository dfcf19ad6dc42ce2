# Writes the text of INPUT as a C++ raw string literal into OUTPUT, for
# an #include where the literal goes, so that a template kept as a file of
# its own is built into the program that fills it.
#
#   cmake -DINPUT=<file> -DOUTPUT=<file> -P embed_text.cmake
set(_delimiter "dozator_text")
file(READ "${INPUT}" _text)
string(FIND "${_text}" ")${_delimiter}\"" _clash)
if(NOT _clash EQUAL -1)
  message(FATAL_ERROR "${INPUT} holds )${_delimiter}\", which would end the literal")
endif()
file(WRITE "${OUTPUT}.new" "R\"${_delimiter}(${_text})${_delimiter}\"\n")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
