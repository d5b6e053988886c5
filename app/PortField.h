#pragma once

#include <QLineEdit>

namespace tivrel {

// The port field: a read-only line that opens the list of ports present when clicked, on Enter,
// on the menu key or on a right-click (never while disabled). It holds the whole port name; where
// the name is wider than the field it shows the end of the part that tells adapters apart, after
// an ellipsis ("…A601ABCD" for a /dev/serial/by-id path, "…ttyUSB0" for a device path).
class PortField : public QLineEdit {
    Q_OBJECT
public:
    explicit PortField(const QString& text, QWidget* parent = nullptr);

    // The part of the name the field shows, as drawn.
    QString shownText() const;

signals:
    void listRequested();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QRect textArea() const;
};

} // namespace tivrel
