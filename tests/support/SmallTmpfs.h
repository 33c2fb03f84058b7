#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace quavelin::test {

// A file system of a few pages, mounted over a fresh folder for as long as this lives, that a
// test can fill to the last byte: a full disk as the program meets it. Mounting needs the
// privilege to mount (root, or a user namespace that allows it); without it mounted() is false
// and reason() says why, for the test to skip with.
class SmallTmpfs
{
public:
    explicit SmallTmpfs(int kib = 64)
    {
        if (!m_dir.isValid()) {
            m_reason = QStringLiteral("no temporary folder");
            return;
        }
        const QByteArray options = "size=" + QByteArray::number(kib) + "k";
        if (mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0,
                  options.constData())
            != 0) {
            m_reason = QStringLiteral("cannot mount a small tmpfs (%1): the full-disk case is "
                                      "not run")
                           .arg(QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        m_mounted = true;
    }
    ~SmallTmpfs()
    {
        if (m_mounted)
            umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    SmallTmpfs(const SmallTmpfs &) = delete;
    SmallTmpfs &operator=(const SmallTmpfs &) = delete;

    [[nodiscard]] bool mounted() const { return m_mounted; }
    [[nodiscard]] const QString &reason() const { return m_reason; }
    [[nodiscard]] QString filePath(const QString &name) const { return m_dir.filePath(name); }

    // Takes every free byte with a file of its own; true when the disk is full.
    bool fill() const
    {
        const int fd = open(QFile::encodeName(filePath(QStringLiteral(".filler"))).constData(),
                            O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        const QByteArray block(512, 'f');
        int err = 0;
        for (;;) {
            const ssize_t n = ::write(fd, block.constData(), size_t(block.size()));
            if (n <= 0) {
                err = n < 0 ? errno : ENOSPC;
                if (block.size() > 1 && err == ENOSPC) {
                    // Single bytes take what a whole block cannot.
                    while (::write(fd, "f", 1) == 1) { }
                }
                break;
            }
        }
        close(fd);
        return err == ENOSPC;
    }
    // Frees what fill() took.
    void unfill() const { QFile::remove(filePath(QStringLiteral(".filler"))); }

private:
    QTemporaryDir m_dir;
    QString m_reason;
    bool m_mounted = false;
};

} // namespace quavelin::test
