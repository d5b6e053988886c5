#include "app/Desktop.h"

#include "app/AppTexts.h"
#include "app/QtSettingsNowhere.h"
#include "core/AppError.h"
#include "core/LocaleFormats.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QEventLoop>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QThread>

namespace tivrel {

namespace {

// Message windows show the program's CR LF line breaks as plain line breaks.
QString displayText(const QString& text) {
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return shown;
}

// "Description|pattern|Description|pattern" as the file dialog's list of name filters. The
// dialog takes the patterns from the last brackets of each filter and, with its filter details
// hidden, shows the description before them exactly as given. "*.*" means every file, also one
// without a dot in its name.
QStringList nameFilters(const QString& filter) {
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString pattern =
            parts[i + 1] == QLatin1String("*.*") ? QStringLiteral("*") : parts[i + 1];
        filters << parts[i] + QStringLiteral(" (") + pattern + u')';
    }
    return filters;
}

std::optional<QString> runFileDialog(QFileDialog::AcceptMode mode, const FileDialogRequest& request,
                                     QWidget* owner) {
    keepQtSettingsNowhere(); // the dialog keeps its history in Qt's own settings file
    QFileDialog dialog(owner);
    dialog.setAcceptMode(mode);
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    // Both dialogs give back any name typed, also one of a file that does not exist: a load
    // of such a name then reports "File not found".
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setDirectory(request.initialFolder);
    dialog.setNameFilters(nameFilters(request.filter));
    dialog.setDefaultSuffix(request.defaultSuffix);
    dialog.selectFile(request.proposedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

} // namespace

QSize Desktop::screenSize() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->size() : QSize(1024, 768);
}

QList<QRect> Desktop::screenAreas() const {
    QList<QRect> areas;
    if (const QScreen* primary = QGuiApplication::primaryScreen())
        areas << primary->availableGeometry();
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (const QScreen* screen : screens)
        if (screen != QGuiApplication::primaryScreen())
            areas << screen->availableGeometry();
    return areas;
}

Desktop::Desktop(DateTimeFormats formats) : formats_(std::move(formats)) {}

Desktop::Desktop() : Desktop(localeDateTimeFormats()) {}

const DateTimeFormats& Desktop::dateTimeFormats() const {
    return formats_;
}

LogFileSystem& Desktop::logFileSystem() {
    return files_;
}

QDateTime Desktop::now() const {
    return QDateTime::currentDateTime();
}

void Desktop::showMessage(const QString& caption, const QString& text, QWidget* owner) {
    QMessageBox box(QMessageBox::NoIcon, caption, displayText(text), QMessageBox::Ok, owner);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void Desktop::showError(const QString& message, QWidget* owner) {
    const QString text = QString::fromStdString(errorBoxText(message.toStdString()));
    QMessageBox box(QMessageBox::Critical, QString::fromUtf8(kApplicationTitle), displayText(text),
                    QMessageBox::Ok, owner);
    box.setTextFormat(Qt::PlainText); // messages quote file texts, which are never markup
    box.exec();
}

bool Desktop::askOkCancel(const QString& caption, const QString& text) {
    if (question_) {
        question_->raise();
        question_->activateWindow();
        return false;
    }
    QMessageBox box(QMessageBox::NoIcon, caption, displayText(text),
                    QMessageBox::Ok | QMessageBox::Cancel, nullptr);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Ok);
    // exec() would make the box modal to the whole program; shown without modality, it leaves
    // the window to the user, and this call waits in an event loop of its own.
    box.setWindowModality(Qt::NonModal);
    QEventLoop answered;
    QObject::connect(&box, &QDialog::finished, &answered, &QEventLoop::quit);
    question_ = &box;
    box.show();
    answered.exec();
    question_ = nullptr;
    return box.clickedButton() == box.button(QMessageBox::Ok);
}

void Desktop::cancelQuestion() {
    if (question_)
        question_->reject();
}

std::optional<QString> Desktop::chooseSaveFile(const FileDialogRequest& request, QWidget* owner) {
    return runFileDialog(QFileDialog::AcceptSave, request, owner);
}

std::optional<QString> Desktop::chooseOpenFile(const FileDialogRequest& request, QWidget* owner) {
    return runFileDialog(QFileDialog::AcceptOpen, request, owner);
}

bool Desktop::startProgram(const QString& program, const QStringList& arguments) {
    return QProcess::startDetached(program, arguments);
}

void Desktop::notify(const QString& summary, const QString& body) {
    // The freedesktop notification service; the call is sent without waiting for its answer,
    // so a missing or slow service never holds the window.
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    call << QString::fromUtf8(kApplicationTitle) << 0u << QStringLiteral("tivrel7") << summary
         << body << QStringList() << QVariantMap() << -1;
    call.setAutoStartService(false);
    QDBusConnection::sessionBus().call(call, QDBus::NoBlock);
}

std::vector<SerialPortEntry> Desktop::serialPorts() const {
    // TIVREL7_PORTS_ROOT names a tree laid out as the system's, read instead of it: the way a
    // run of the real program is shown a port no system list has.
    return listSerialPorts(PortListFolders::under(qEnvironmentVariable("TIVREL7_PORTS_ROOT")));
}

void Desktop::pause(int milliseconds) {
    if (milliseconds > 0)
        QThread::msleep(static_cast<unsigned long>(milliseconds));
}

} // namespace tivrel
