// The journal shown live as a table that a screen reader moves through by
// row and column. Rows have one fixed height and the columns fixed widths,
// so a new row costs the same however many came before; the view follows
// the newest row unless the trainee has moved away from the end.
#pragma once

#include <QTableView>

namespace ui::trainer {

class JournalModel;

class JournalView : public QTableView {
    Q_OBJECT

public:
    explicit JournalView(JournalModel* model, QWidget* parent = nullptr);

private:
    void followEnd(bool wasAtEnd);
};

}  // namespace ui::trainer
