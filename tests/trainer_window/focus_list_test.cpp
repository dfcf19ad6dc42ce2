// A list given the focus with an item current makes that item current anew
// while the list has the focus, which is when the toolkit sends the item's
// focus event to assistive technology (ui/trainer/focus_list.h). The
// offscreen platform has no accessibility bridge to send events through,
// so the test watches the change of the current item that sends them.
#include "ui/trainer/focus_list.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QVBoxLayout>
#include <vector>

namespace {

TEST(FocusListAt, MakesTheItemCurrentAgainOnceTheListHasTheFocus) {
    QWidget window;
    auto* before = new QListWidget(&window);
    auto* list = new QListWidget(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(before);
    layout->addWidget(list);
    list->addItems({"Полный цикл", "Подача не прекращается", "Продукт не поступает"});
    window.show();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    before->setFocus();
    list->setCurrentRow(1);  // current before the list has the focus: the quirk's case

    // Each change of the current item to a valid one, and whether the list
    // had the focus then.
    std::vector<std::pair<int, bool>> changes;
    QObject::connect(list->selectionModel(), &QItemSelectionModel::currentChanged, list,
                     [&](const QModelIndex& current) {
                         if (current.isValid())
                             changes.push_back({current.row(), list->hasFocus()});
                     });

    // The plain focus move changes nothing: no item focus event would go.
    list->setFocus();
    EXPECT_TRUE(changes.empty());
    before->setFocus();

    ui::trainer::FocusListAt(list, 1);
    EXPECT_TRUE(list->hasFocus());
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_EQ(changes, (std::vector<std::pair<int, bool>>{{1, true}}));
}

}  // namespace
