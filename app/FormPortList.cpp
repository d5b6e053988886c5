// The list of the serial ports present, opened from the port field: choosing one names it as a
// line 1 of the state file would, and a first start with exactly one adapter present names that
// adapter instead of COM1, which on Linux is almost never the device.
#include "app/Desktop.h"
#include "app/PortField.h"
#include "app/TivrelMainForm.h"
#include "serial/ComPort.h"
#include "serial/PortList.h"

#include <QAction>
#include <QMenu>

namespace {

constexpr const char* kPortListName = "Porty szeregowe";
constexpr const char* kNoPortFound = "Nie znaleziono żadnego portu szeregowego";

// A menu line shows "&" only when doubled; a single one would underline the next letter.
QString menuText(const QString& text) {
    QString shown = text;
    return shown.replace(u'&', QStringLiteral("&&"));
}

} // namespace

void TForm1::createPortList() {
    PortList1 = new QMenu(this);
    PortList1->setObjectName(QStringLiteral("PortList1"));
    PortList1->setAccessibleName(QString::fromUtf8(kPortListName));
    connect(qobject_cast<tivrel::PortField*>(Edit1), &tivrel::PortField::listRequested, this,
            &TForm1::Edit1ListRequested);
}

void TForm1::Edit1ListRequested() {
    // While connected the port cannot change.
    if (!Edit1->isEnabled())
        return;
    PortList1->clear();
    const std::vector<tivrel::SerialPortEntry> ports = desktop_.serialPorts();
    if (ports.empty()) {
        QAction* none = PortList1->addAction(QString::fromUtf8(kNoPortFound));
        none->setEnabled(false);
    }
    QAction* current = nullptr; // the port named now, else the first line
    for (const tivrel::SerialPortEntry& entry : ports) {
        const QString portName = tivrel::pathToName(entry);
        QAction* action = PortList1->addAction(menuText(tivrel::portListLine(entry)));
        action->setCheckable(true);
        action->setChecked(portName == Edit1->text() || entry.devicePath == Edit1->text());
        connect(action, &QAction::triggered, this, [this, portName] { PortList1Choose(portName); });
        if (action->isChecked() && !current)
            current = action;
    }
    PortList1->popup(Edit1->mapToGlobal(QPoint(0, Edit1->height())));
    // The keyboard starts on a line (a screen reader reads it out): Enter takes it at once.
    PortList1->setActiveAction(current ? current : PortList1->actions().constFirst());
}

void TForm1::PortList1Choose(const QString& portName) {
    if (!Edit1->isEnabled())
        return;
    StopDeviceWatch();
    // As a line 1 of the state file: PortNumber stays, so "<" and ">" go on from where they were.
    Edit1->setText(portName);
    ComPort->setPortName(Edit1->text());
}

void TForm1::selectAdapterAtFirstStart() {
    const std::vector<tivrel::SerialPortEntry> adapters =
        tivrel::adaptersWithStableLink(desktop_.serialPorts());
    if (adapters.size() != 1)
        return;
    Edit1->setText(adapters.front().stablePath);
    ComPort->setPortName(Edit1->text());
}
