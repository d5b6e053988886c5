#pragma once

#include <QString>
#include <string>

// The state file and the port name hold 8-bit texts; the window's controls hold Qt strings.
namespace tivrel {

inline QString text8(const std::string& bytes) {
    return QString::fromLatin1(bytes);
}

inline std::string bytes8(const QString& text) {
    return text.toLatin1().toStdString();
}

} // namespace tivrel
