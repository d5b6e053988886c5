/*
 * Gives screen readers interfaces for Switch and ClickLabel, and hides widgets marked as not
 * announced. installWidgetAccessibility registers interfaceFor once, and Qt then asks it about
 * each object. markNotAnnounced sets a dynamic property that the factory checks before the
 * widget's type. Returning null leaves every other widget to Qt's own interfaces.
 */
#include "widgets/Accessibility.h"

#include "widgets/ClickLabel.h"
#include "widgets/Switch.h"

#include <QAccessibleWidget>
#include <QVariant>

namespace tivrel {

namespace {

constexpr const char* kNotAnnounced = "tivrelNotAnnounced";

// Falls back to the tooltip when no accessible name is set.
QString nameOrHint(const QWidget* widget) {
    return widget->accessibleName().isEmpty() ? widget->toolTip() : widget->accessibleName();
}

class SwitchAccessible : public QAccessibleWidget {
public:
    explicit SwitchAccessible(Switch* widget) : QAccessibleWidget(widget, QAccessible::CheckBox) {
        addControllingSignal(QStringLiteral("clicked()"));
    }

    Switch* toggle() const { return static_cast<Switch*>(widget()); }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name)
            return nameOrHint(toggle()); // the hint says what a press does now
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        // The checked state comes from the switch's own isOn(), not from any Qt button state.
        s.checked = toggle()->isOn();
        return s;
    }

    QStringList actionNames() const override {
        return {QAccessibleActionInterface::toggleAction(),
                QAccessibleActionInterface::pressAction()};
    }

    // Both listed actions end here and click the switch; a disabled switch ignores them.
    void doAction(const QString&) override {
        if (toggle()->isEnabled())
            toggle()->click();
    }
};

class ClickLabelAccessible : public QAccessibleWidget {
public:
    explicit ClickLabelAccessible(ClickLabel* widget)
        : QAccessibleWidget(widget, QAccessible::Button) {}

    ClickLabel* label() const { return static_cast<ClickLabel*>(widget()); }

    // The name joins the name or hint with the visible text. For example, a hint "Target ..." and
    // the text "6,90" give "Target 6,90".
    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name)
            return QAccessibleWidget::text(t);
        QString name = nameOrHint(label());
        const QString shown = label()->text();
        if (shown.isEmpty())
            return name;
        // Drops the trailing " ..." (four characters) so the shown value takes its place.
        if (name.endsWith(QStringLiteral(" ...")))
            name.chop(4);
        return name.isEmpty() ? shown : name + QLatin1Char(' ') + shown;
    }

    QStringList actionNames() const override { return {QAccessibleActionInterface::pressAction()}; }

    // Emits the label's clicked() signal directly. A disabled label does nothing.
    void doAction(const QString&) override {
        if (label()->isEnabled())
            emit label()->clicked();
    }
};

// A control there only to be seen: no name, no role worth reading, never visible to a reader.
class NotAnnouncedAccessible : public QAccessibleWidget {
public:
    explicit NotAnnouncedAccessible(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::NoRole) {}

    QString text(QAccessible::Text) const override { return {}; }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        // Marked invisible and not focusable so that readers skip the widget entirely.
        s.invisible = true;
        s.focusable = false;
        return s;
    }
};

QAccessibleInterface* interfaceFor(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return nullptr;
    // Checked first, so a marked Switch or ClickLabel is hidden instead of getting its own
    // interface.
    if (widget->property(kNotAnnounced).toBool())
        return new NotAnnouncedAccessible(widget);
    if (auto* toggle = qobject_cast<Switch*>(widget))
        return new SwitchAccessible(toggle);
    if (auto* label = qobject_cast<ClickLabel*>(widget))
        return new ClickLabelAccessible(label);
    return nullptr;
}

} // namespace

void installWidgetAccessibility() {
    // The static flag makes every call after the first do nothing, so the factory is registered
    // only once.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(interfaceFor);
}

void markNotAnnounced(QObject* object) {
    // Takes effect when Qt next asks the factory for an interface for this object.
    object->setProperty(kNotAnnounced, true);
}

} // namespace tivrel
