/*
 * Creates folders with mode 0700 and writes files with mode 0600 for the current user. Each step
 * works relative to an open folder descriptor, so it acts on the folder that was checked and not
 * on a path that could be swapped in between. makePrivateFolder builds the folder chain by path.
 * makePrivateSubfolder and writePrivateFile then open the top folder, open any subfolder through
 * openPrivateSubfolder with O_NOFOLLOW and an owner check, and create or append the file relative
 * to that descriptor. The Fd guard closes each descriptor on every early return, and failures come
 * back as text naming the path and the system error.
 */
#include "PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Joins the subject with the system's text for the error code, using a full-width colon; callers
// pass errno straight from the failing call.
QString errnoText(const QString &what, int error)
{
    return what + QStringLiteral("：") + QString::fromLocal8Bit(std::strerror(error));
}

// A file descriptor closed when it goes out of scope.
class Fd
{
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    int get() const { return m_fd; }
    bool ok() const { return m_fd >= 0; }
    // Closes any descriptor already held before taking the new one, so reusing an Fd does not leak
    // one.
    void reset(int fd)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd;
};

// Accepts one path component only: empty text, any "/", "." and ".." (the folder itself or its
// parent) are refused, and so is an embedded NUL, which would cut the native name short.
bool isBareName(const QString &name)
{
    return !name.isEmpty() && !name.contains(u'/') && name != QStringLiteral(".") &&
           name != QStringLiteral("..") && !name.contains(QChar(0));
}

// Opens (creating it 0700 when missing) the folder `name` inside the open
// folder `parentFd`, refusing a symbolic link or a folder of another user.
std::optional<QString> openPrivateSubfolder(int parentFd, const QString &where, const QString &name,
                                            Fd &out)
{
    const QByteArray native = QFile::encodeName(name);
    // EEXIST is not an error here; whatever already has the name is checked by the open and fstat
    // below.
    if (::mkdirat(parentFd, native.constData(), 0700) != 0 && errno != EEXIST)
        return errnoText(where, errno);
    // O_NOFOLLOW: a symbolic link in the folder's place fails here (ELOOP)
    // instead of being followed.
    out.reset(
        ::openat(parentFd, native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!out.ok())
        return errnoText(where, errno);
    struct stat st;
    if (::fstat(out.get(), &st) != 0)
        return errnoText(where, errno);
    // The owner is read from the opened descriptor, so it belongs to the folder actually opened
    // and not to whatever the name leads to later.
    if (st.st_uid != ::geteuid())
        return where + QStringLiteral("：文件夹属于其他用户");
    // Only the permission bits are compared. A folder at 0700 skips the fchmod; one at 0755 is
    // tightened to 0700.
    if ((st.st_mode & 07777) != 0700 && ::fchmod(out.get(), 0700) != 0)
        return errnoText(where, errno);
    return std::nullopt;
}

} // namespace

std::optional<QString> makePrivateSubfolder(const QString &folder, const QString &subfolder)
{
    if (!isBareName(subfolder))
        return subfolder + QStringLiteral("：不是文件夹名");
    if (const auto failed = makePrivateFolder(folder))
        return failed;
    // Opened by path once makePrivateFolder has succeeded; the subfolder is then made and checked
    // relative to this descriptor.
    Fd top(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!top.ok())
        return errnoText(folder, errno);
    Fd sub;
    // The subfolder's descriptor is needed only for the checks and is closed on return.
    return openPrivateSubfolder(top.get(), QDir(folder).filePath(subfolder), subfolder, sub);
}

std::optional<QString> makePrivateFolder(const QString &path)
{
    // Made absolute and cleaned so the split below yields every component from the root; "a/../b"
    // run from /home/u becomes /home/u/b.
    const QString absolute = QDir::cleanPath(QDir(path).absolutePath());
    // A folder that exists already returns at once, and its mode is left as it is.
    if (QFileInfo(absolute).isDir())
        return std::nullopt;
    // Create from the top down the folders that are missing, each 0700.
    const QStringList parts = absolute.split(u'/', Qt::SkipEmptyParts);
    QString at;
    for (const QString &part : parts) {
        at += u'/' + part;
        const QByteArray native = QFile::encodeName(at);
        // EEXIST lets the loop walk past folders that already exist, such as / and /home.
        if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
            return errnoText(at, errno);
    }
    // Checked again because the last mkdir may have met EEXIST on something that is not a folder.
    if (!QFileInfo(absolute).isDir())
        return absolute + QStringLiteral("：不是文件夹");
    return std::nullopt;
}

std::optional<QString> writePrivateFile(const QString &folder, const QString &subfolder,
                                        const QString &name, QByteArrayView bytes, PrivateWrite how)
{
    // An empty subfolder means the file goes straight into folder; a non-empty one must also be a
    // single component.
    if (!isBareName(name) || (!subfolder.isEmpty() && !isBareName(subfolder)))
        return name + QStringLiteral("：不是文件名");
    if (const auto failed = makePrivateFolder(folder))
        return failed;

    Fd top(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!top.ok())
        return errnoText(folder, errno);

    QString where = folder;
    Fd sub;
    // The folder the file is created in: the top folder, or the checked subfolder, whose
    // descriptor sub keeps open until return.
    int dirFd = top.get();
    if (!subfolder.isEmpty()) {
        where = QDir(folder).filePath(subfolder);
        if (const auto failed = openPrivateSubfolder(top.get(), where, subfolder, sub))
            return failed;
        dirFd = sub.get();
    }

    const QByteArray fileName = QFile::encodeName(name);
    const QString path = QDir(where).filePath(name);
    int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC;
    if (how == PrivateWrite::Replace) {
        // A copy still open elsewhere may be in use; deleting it and writing
        // a new file leaves the other program its old one.
        if (::unlinkat(dirFd, fileName.constData(), 0) != 0 && errno != ENOENT)
            return errnoText(path, errno);
        // With the old name removed (a missing file is fine), O_EXCL makes the open fail if
        // anything has reappeared under the name in the meantime.
        flags |= O_EXCL;
    } else {
        // The file is opened or created, and O_APPEND places each write at the end.
        flags |= O_APPEND;
    }
    // O_NOFOLLOW refuses a symbolic link in the file's place. The mode 0600 applies only when the
    // file is created, so an existing file is brought to 0600 below.
    Fd file(::openat(dirFd, fileName.constData(), flags, 0600));
    if (!file.ok())
        return errnoText(path, errno);
    struct stat st;
    if (::fstat(file.get(), &st) != 0)
        return errnoText(path, errno);
    // A second name (a hard link planted beside it) could lead anywhere.
    if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || st.st_nlink != 1)
        return path + QStringLiteral("：不是本用户的文件");
    if ((st.st_mode & 07777) != 0600 && ::fchmod(file.get(), 0600) != 0)
        return errnoText(path, errno);

    const char *data = bytes.data();
    qsizetype left = bytes.size();
    // Loops because write may store fewer bytes than asked, and EINTR retries the same chunk. With
    // empty bytes nothing is written: Replace leaves a new empty file and Append leaves the file
    // unchanged.
    while (left > 0) {
        const ssize_t n = ::write(file.get(), data, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errnoText(path, errno);
        }
        data += n;
        left -= n;
    }
    return std::nullopt;
}
