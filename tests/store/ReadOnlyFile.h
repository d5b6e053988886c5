#pragma once

#include <QFile>
#include <QString>
#include <sys/mount.h>

namespace tivrel::test {

// One file made read-only by a read-only bind mount of it over itself, while the folder around
// it stays writable (everything runs as root, for whom permissions mean nothing): the store
// cannot be written, the CSV log beside it can. Tests skip where mounting is not permitted.
class ReadOnlyFile {
public:
    explicit ReadOnlyFile(const QString& path) : path_(QFile::encodeName(path)) {
        QFile file(path);
        if (!file.exists() && file.open(QIODevice::WriteOnly))
            file.close();
        mounted_ = ::mount(path_.constData(), path_.constData(), nullptr, MS_BIND, nullptr) == 0;
        if (mounted_ && ::mount(nullptr, path_.constData(), nullptr,
                                MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
            release();
    }
    ~ReadOnlyFile() { release(); }
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    bool mounted() const { return mounted_; }
    // The file is writable again.
    void release() {
        if (mounted_)
            ::umount2(path_.constData(), MNT_DETACH);
        mounted_ = false;
    }

private:
    QByteArray path_;
    bool mounted_ = false;
};

} // namespace tivrel::test
