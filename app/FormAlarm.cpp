// The pH alarm in the main window: a desktop notice when the pH leaves the alarm limits the
// device works with, and one when it is back, for whoever is not watching the numbers.
#include "app/Desktop.h"
#include "app/TivrelMainForm.h"
#include "core/DateText.h"
#include "core/link/AlarmNotice.h"

#include <QLineEdit>

void TForm1::WatchAlarm() {
    // The alarm belongs to the tank at the other end of the port. A reconnect to the same port
    // (a switch off and on, a device that came back) goes on where the watch stood, so that an
    // alarm already told is not told again; another port is another tank and starts afresh.
    if (alarmPort_ != Edit1->text()) {
        alarmWatch_ = tivrel::AlarmWatch();
        alarmPort_ = Edit1->text();
    }
    const auto reading = tivrel::alarmReading(LastFrame);
    if (!reading)
        return;
    const tivrel::AlarmChange change = alarmWatch_.observe(*reading);
    if (change == tivrel::AlarmChange::None)
        return;
    const QString time = QString::fromLocal8Bit(
        tivrel::longTimeText(tivrel::localTm(desktop_.now()), desktop_.dateTimeFormats()));
    const tivrel::AlarmNotice notice =
        tivrel::alarmNotice(change, *reading, time.toUtf8().toStdString());
    desktop_.notify(QString::fromUtf8(notice.summary), QString::fromUtf8(notice.body));
}
