#pragma once

#include <QImage>
#include <QWidget>

namespace tivrel {

// A two-state switch drawn with an off and an on picture, centred. A left press flips it and
// redraws it at once; releasing the button over it completes a click. A press released outside
// flips it back, so the switch never disagrees with what its clicks did. Space or Enter on the
// focused switch is a click too: it flips it and runs the handler, so that switch and handler
// never fall out of step for a keyboard user.
class Switch : public QWidget {
    Q_OBJECT
public:
    Switch(const QImage& offPicture, const QImage& onPicture, QWidget* parent = nullptr);

    bool isOn() const { return on_; }
    // Shows the state without a click: no handler runs (the program's own connect and
    // disconnect after a lost device).
    void setOn(bool on);
    // A click from the keyboard or a screen reader: flips the switch and runs the handler.
    void click();

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    QImage offPicture_;
    QImage onPicture_;
    bool on_ = false;
    bool pressed_ = false;
    // The focus mark shows once the keyboard is in use, not after a click of the mouse.
    bool keyboardInUse_ = false;
};

} // namespace tivrel
