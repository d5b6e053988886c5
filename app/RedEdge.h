#pragma once

#include <QGraphicsEffect>

namespace tivrel {

// A red edge drawn over a control's own border: it marks the control without moving or
// resizing anything, and goes with the effect (the control owns and deletes it).
class RedEdge : public QGraphicsEffect {
    Q_OBJECT
public:
    using QGraphicsEffect::QGraphicsEffect;

    static constexpr int kWidth = 2;

protected:
    void draw(QPainter* painter) override;
};

} // namespace tivrel
