#pragma once

#include <QLabel>
#include <QTextLayout>

namespace tivrel {

// A label whose text changes often (the clock's seconds, the readings of each frame) but is
// one line of plain text. QLabel shapes such a text again for its size, again for its least
// size and again for each paint; here the text is shaped once when it changes, and its size
// and its drawing come from that one layout, exactly as QLabel would size and draw it.
// Wrapped text, rich text, pictures and framed labels stay with QLabel.
class TextLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

    // What differs where QLabel draws the line through its text document: the palette role
    // the text is drawn in, whether the line's height holds the font's leading, and whether
    // the label draws the line itself at all.
    virtual QPalette::ColorRole lineColourRole() const;
    virtual bool lineHoldsLeading() const;
    virtual bool showsOnePlainLine() const;
    // Whether the laid out line fits across the label's contents.
    bool lineFits() const;

private:
    const QTextLayout& laidOutLine() const;

    // The last text laid out, with what it was laid out for; empty until the first size or
    // paint.
    mutable QTextLayout line_;
    mutable QString lineText_;
    mutable QFont lineFont_;
    mutable bool lineValid_ = false;
    mutable qreal lineHeight_ = 0;
    mutable qreal lineWidth_ = 0;
};

} // namespace tivrel
