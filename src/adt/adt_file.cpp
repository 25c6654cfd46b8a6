#include "adt/adt_file.h"

#include "adt/adt_assert.h"
#include "adt/adt_date.h"
#include "adt/adt_exception.h"
#include "adt/adt_sysfunc.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/random.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace adt {

const char* const sFileWriteError = "Write file error";

namespace {

const int access_mode[4] = {O_RDONLY, O_RDONLY, O_WRONLY, O_RDWR};
const int creation_disposition[4] = {0, O_CREAT | O_EXCL, O_CREAT, O_CREAT | O_TRUNC};

std::mutex programsMutex;
std::string programsFolder = "/usr/bin";

std::string programPath(const char* name)
{
    std::lock_guard<std::mutex> lock(programsMutex);
    return programsFolder + "/" + name;
}

int openFlags(int mode)
{
    return access_mode[mode & 3] | creation_disposition[(mode >> 8) & 3] | O_CLOEXEC;
}

// Fills the buffer from the kernel's random source.
void randomBytes(void* out, size_t n)
{
    auto* p = static_cast<unsigned char*>(out);
    while (n) {
        ssize_t got = getrandom(p, n, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            ThrowLastErrorFmt("getrandom");
        }
        p += got;
        n -= static_cast<size_t>(got);
    }
}

std::string expandHome(const char* target)
{
    std::string s = target;
    if (!s.empty() && s[0] == '~') {
        const char* home = getenv("HOME");
        if (home)
            s = std::string(home) + s.substr(1);
    }
    return s;
}

// Runs a program detached from this process: a child starts it in a
// grandchild and exits at once; only the child is waited for.
void runDetached(const std::string& program, const char* const* args)
{
    unsetenv("DESKTOP_STARTUP_ID");
    pid_t child = fork();
    if (child < 0)
        return;
    if (child == 0) {
        CloseFrom(3);
        int devnull = open("/dev/null", O_RDWR);
        if (devnull >= 0) {
            dup2(devnull, 0);
            dup2(devnull, 1);
            dup2(devnull, 2);
            if (devnull > 2)
                close(devnull);
        }
        pid_t grandchild = fork();
        if (grandchild == 0) {
            execv(program.c_str(), const_cast<char* const*>(args));
            _exit(127);
        }
        _exit(0);
    }
    int status;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
}

void copyFile(const char* from, const char* to, bool overwrite)
{
    File in(from, FILE_READ);
    struct stat st;
    if (fstat(in.handle(), &st) != 0)
        ThrowLastErrorFmt("fstat(handle, &st)");
    int flags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | (overwrite ? 0 : O_EXCL);
    int out = open(to, flags, st.st_mode & 07777);
    if (out < 0)
        ThrowLastErrorFmt("open(%s)", to);
    struct Closer {
        int fd;
        ~Closer() { close(fd); }
    } closer{out};
    off_t size = st.st_size;
    off_t pos = 0;
    bool blockCopy = false;
    while (pos < size && !blockCopy) {
        // Holes of a sparse source stay holes in the copy.
        off_t data = lseek(in.handle(), pos, SEEK_DATA);
        if (data < 0) {
            if (errno == ENXIO) // only a hole up to the end
                break;
            data = pos;
        }
        off_t hole = lseek(in.handle(), data, SEEK_HOLE);
        if (hole < 0 || hole > size)
            hole = size;
        pos = data;
        while (pos < hole) {
            off_t offset = pos;
            if (lseek(out, pos, SEEK_SET) < 0)
                ThrowLastErrorFmt("lseek(handle, pos, SEEK_SET)");
            size_t chunk = static_cast<size_t>(hole - pos < (1 << 30) ? hole - pos : (1 << 30));
            ssize_t n = sendfile(out, in.handle(), &offset, chunk);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                if (errno == EINVAL) {
                    blockCopy = true;
                    break;
                }
                ThrowLastErrorFmt("sendfile");
            }
            if (n == 0) {
                size = pos; // the source got shorter
                break;
            }
            pos += n;
        }
    }
    if (blockCopy) {
        if (lseek(in.handle(), pos, SEEK_SET) < 0 || lseek(out, pos, SEEK_SET) < 0)
            ThrowLastErrorFmt("lseek(handle, pos, SEEK_SET)");
        char buff[1024];
        while (true) {
            unsigned n = in.Read(buff, sizeof buff);
            if (n == 0)
                break;
            ssize_t w = write(out, buff, n);
            if (w < 0)
                ThrowLastErrorFmt("write(fo.handle(), buff, n)");
            if (static_cast<unsigned>(w) != n)
                throw IOException("not all bytes written");
        }
    } else if (ftruncate(out, size) != 0) {
        ThrowLastErrorFmt("ftruncate(handle, file_size)");
    }
}

} // namespace

void SetDesktopProgramsFolder(const char* folder)
{
    std::lock_guard<std::mutex> lock(programsMutex);
    programsFolder = folder && *folder ? folder : "/usr/bin";
}

File::File(const char* path, int mode)
{
    Open(path, mode);
}

File::~File()
{
    Close();
}

bool File::openHandle(const char* path, int mode)
{
    ADT_ASSERT(_handle < 0);
    int fd;
    do {
        fd = open(path, openFlags(mode), 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return false;
    _handle = fd;
    _path = LongString(path);
    return true;
}

void File::Open(const char* path, int mode)
{
    if (!openHandle(path, mode))
        ThrowLastErrorFmt("\"%s\"", path);
}

bool File::TryOpen(const char* path, int mode)
{
    return openHandle(path, mode);
}

void File::CreateUnique(const char* folder, LongString& path)
{
    for (int attempt = 0;; ++attempt) {
        FilePath p(folder);
        p.AppendName(GetUniqueName());
        if (openHandle(p.c_str(), FILE_READ_WRITE | FILE_CREATE_NEW)) {
            path = LongString(p.c_str());
            return;
        }
        if (errno != EEXIST || attempt >= 100)
            ThrowLastErrorFmt("\"%s\"", p.c_str());
    }
}

void File::Close()
{
    if (_handle >= 0) {
        close(_handle);
        _handle = -1;
    }
}

unsigned int File::Read(void* dst, unsigned int n)
{
    ssize_t r;
    do {
        r = read(_handle, dst, n);
    } while (r < 0 && errno == EINTR);
    if (r < 0)
        ThrowLastErrorFmt("read(handle, buffer, len)");
    return static_cast<unsigned int>(r);
}

size_t File::Available()
{
    struct stat st;
    if (fstat(_handle, &st) != 0)
        ThrowLastErrorFmt("fstat(handle, &st)");
    off_t pos = lseek(_handle, 0, SEEK_CUR);
    if (pos < 0)
        ThrowLastErrorFmt("lseek(handle, 0, SEEK_CUR)");
    return st.st_size > pos ? static_cast<size_t>(st.st_size - pos) : 0;
}

void File::Skip(unsigned int n)
{
    if (lseek(_handle, static_cast<off_t>(n), SEEK_CUR) < 0)
        ThrowLastErrorFmt("lseek(handle, distanse, SEEK_CUR)");
}

size_t File::Size()
{
    struct stat st;
    if (fstat(_handle, &st) != 0)
        ThrowLastErrorFmt("fstat(handle, &st)");
    return static_cast<size_t>(st.st_size);
}

void File::Seek(size_t pos)
{
    if (lseek(_handle, static_cast<off_t>(pos), SEEK_SET) < 0)
        ThrowLastErrorFmt("lseek(handle, pos, SEEK_SET)");
}

void File::SeekToEnd()
{
    if (lseek(_handle, 0, SEEK_END) < 0)
        ThrowLastErrorFmt("lseek(handle, 0, SEEK_END)");
}

void File::Write(const void* data, unsigned int n)
{
    ssize_t w;
    do {
        w = write(_handle, data, n);
    } while (w < 0 && errno == EINTR);
    if (w < 0)
        ThrowLastErrorFmt("write(handle, buffer, len)");
    if (static_cast<unsigned int>(w) != n)
        throw IOException(sFileWriteError);
}

void File::Flush()
{
    if (fsync(_handle) != 0)
        ThrowLastErrorFmt("fsync(handle)");
}

void File::SetSize(uint64_t n)
{
    if (ftruncate(_handle, static_cast<off_t>(n)) != 0)
        ThrowLastErrorFmt("ftruncate(handle, file_size)");
}

void File::TruncateToPosition()
{
    off_t pos = lseek(_handle, 0, SEEK_CUR);
    if (pos < 0)
        ThrowLastErrorFmt("lseek(handle, 0, SEEK_CUR)");
    if (ftruncate(_handle, pos) != 0)
        ThrowLastErrorFmt("ftruncate(handle, pos)");
}

bool File::IsExists(const char* path)
{
    struct stat st;
    return stat(path, &st) == 0;
}

bool File::DirectoryExists(const char* path)
{
    struct stat st;
    return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

void File::Rename(const char* from, const char* to)
{
    if (rename(from, to) != 0)
        ThrowLastErrorFmt("rename(%s, %s)", from, to);
}

void File::RenameOverwrite(const char* from, const char* to)
{
    if (remove(to) != 0 && errno != ENOENT)
        ThrowLastErrorFmt("remove(%s)", to);
    Rename(from, to);
}

void File::Copy(const char* from, const char* to)
{
    copyFile(from, to, false);
}

void File::CopyOverwrite(const char* from, const char* to)
{
    copyFile(from, to, true);
}

void File::Delete(const char* path)
{
    if (unlink(path) != 0)
        ThrowLastErrorFmt("unlink(%s)", path);
}

bool File::TryDelete(const char* path)
{
    return unlink(path) == 0;
}

bool File::GetReadOnly(const char* path)
{
    File f(path, FILE_READ);
    struct stat st;
    if (fstat(f.handle(), &st) != 0)
        return true;
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

void File::SetReadOnly(const char* path, bool readOnly)
{
    struct stat st;
    if (stat(path, &st) != 0)
        ThrowLastErrorFmt("chmod(%s), errno: (%d)", path, errno);
    // Only the write bits change: making a file writable again gives the
    // owner back write access and nothing more.
    mode_t mode = st.st_mode & 07777;
    mode = readOnly ? (mode & ~static_cast<mode_t>(0222)) : (mode | S_IWUSR);
    if (chmod(path, mode) != 0)
        ThrowLastErrorFmt("chmod(%s), errno: (%d)", path, errno);
}

bool File::GetFileInfo(const char* path, FileAttributes& out)
{
    struct stat st;
    if (stat(path, &st) != 0)
        return false;
    out.modifyTime = DateTime::unixTimestampToWindowsFileEpochTimestamp(st.st_mtim.tv_sec) +
                     static_cast<uint64_t>(st.st_mtim.tv_nsec / 100);
    out.flags = 0;
    out.size = static_cast<uint64_t>(st.st_size);
    return true;
}

double File::GetFileDateTime(const char* path)
{
    struct stat st;
    if (stat(path, &st) != 0)
        return 0;
    tm local;
    time_t t = st.st_mtim.tv_sec;
    if (!localtime_r(&t, &local))
        return 0;
    TimeInfo ti;
    ConvertFromTm(&ti, local);
    ti.msec = static_cast<int>(st.st_mtim.tv_nsec / 1000000);
    return CreateDateTime(ti);
}

LongString File::GetUniqueName()
{
    static const char kChars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    unsigned char random[7];
    char name[12] = "file";
    // Rejection sampling keeps the 62 characters equally likely.
    for (int i = 0; i < 7;) {
        randomBytes(random, sizeof random);
        for (unsigned char b : random) {
            if (i == 7)
                break;
            if (b < 248)
                name[4 + i++] = kChars[b % 62];
        }
    }
    name[11] = 0;
    return LongString(name);
}

void File::SystemExecute(const char* target)
{
    if (!target || !*target)
        return;
    std::string arg = expandHome(target);
    std::string program = programPath("xdg-open");
    const char* args[] = {"xdg-open", arg.c_str(), nullptr};
    runDetached(program, args);
}

void File::SystemExecute(const char* target, const char* verb)
{
    if (!verb)
        return;
    if (strcasecmp(verb, "open") == 0) {
        SystemExecute(target);
        return;
    }
    if (strcasecmp(verb, "explore") != 0 || !target || !*target)
        return;
    unsetenv("DESKTOP_STARTUP_ID");
    std::string local = expandHome(target);
    std::string item = (target[0] == '/' || target[0] == '~') ? "file://" + local : std::string(target);
    if (DirectoryExists(local.c_str())) {
        SystemExecute(local.c_str());
        return;
    }
    char host[65] = {};
    gethostname(host, sizeof(host) - 1);
    std::string startup = "string:velt/" + std::string(host) + "_" + std::to_string(getpid()) + "_TIME" +
                          std::to_string(CurrentDateTime().asUnixTimestamp(true));
    std::string items = "array:string:" + item;
    std::string program = programPath("dbus-send");
    const char* args[] = {"dbus-send",
                          "--session",
                          "--print-reply",
                          "--type=method_call",
                          "--dest=org.freedesktop.FileManager1",
                          "/org/freedesktop/FileManager1",
                          "org.freedesktop.FileManager1.ShowItems",
                          items.c_str(),
                          startup.c_str(),
                          nullptr};
    runDetached(program, args);
}

bool File::SelectFileInExplorer(const std::string& path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return false;
    SystemExecute(path.substr(0, slash).c_str(), "open");
    return true;
}

bool TryMakeDirectory(const char* path)
{
    return mkdir(path, 0755) == 0 || errno == EEXIST;
}

void MakeDirectory(const char* path)
{
    if (!TryMakeDirectory(path))
        ThrowLastErrorFmt("mkdir(%s)", path);
}

void DeleteDirectory(const char* path)
{
    if (rmdir(path) != 0)
        ThrowLastErrorFmt("rmdir(%s)", path);
}

bool MakeRecursiveDirectory(const char* path)
{
    FilePath current(path);
    current.Normalize();
    size_t len = strlen(current.c_str());
    if (len > 0 && current.c_str()[len - 1] == '/')
        current.DeleteSlash();
    Array<LongString> missing;
    while (!current.IsEmpty() && !File::DirectoryExists(current.c_str())) {
        missing.pushBack(LongString(current.c_str()));
        current.ExtractPath();
    }
    for (size_t i = missing.count(); i-- > 0;) {
        if (mkdir(missing[i].c_str(), 0755) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

DirectoryIterator::DirectoryIterator() noexcept : dir(nullptr), valid(false), attributes(1)
{
    folder[0] = 0;
    name[0] = 0;
}

DirectoryIterator::DirectoryIterator(const char* path) : DirectoryIterator()
{
    Open(path);
}

DirectoryIterator::DirectoryIterator(DirectoryIterator&& other) noexcept : DirectoryIterator()
{
    *this = std::move(other);
}

DirectoryIterator& DirectoryIterator::operator=(DirectoryIterator&& other) noexcept
{
    if (this != &other) {
        close();
        dir = other.dir;
        memcpy(folder, other.folder, sizeof folder);
        memcpy(name, other.name, sizeof name);
        valid = other.valid;
        attributes = other.attributes;
        other.dir = nullptr;
        other.folder[0] = 0;
        other.name[0] = 0;
        other.valid = false;
        other.attributes = 1;
    }
    return *this;
}

DirectoryIterator::~DirectoryIterator()
{
    close();
}

void DirectoryIterator::close()
{
    if (dir) {
        closedir(static_cast<DIR*>(dir));
        dir = nullptr;
    }
}

void DirectoryIterator::Open(const char* path)
{
    close();
    valid = false;
    name[0] = 0;
    AssignString(folder, path, FilePath::kMaxLength);
    dir = opendir(path);
    if (dir)
        Next();
}

void DirectoryIterator::Next()
{
    valid = false;
    name[0] = 0;
    if (!dir)
        return;
    while (dirent* e = readdir(static_cast<DIR*>(dir))) {
        bool dots = strcmp(e->d_name, ".") == 0 || strcmp(e->d_name, "..") == 0;
        if (e->d_type == DT_DIR) {
            if (dots)
                continue;
            attributes = ATTR_FOLDER;
        } else if (e->d_type == DT_LNK) {
            FilePath target(folder);
            target.AppendName(e->d_name);
            struct stat st;
            if (dots || stat(target.c_str(), &st) != 0)
                continue;
            if (S_ISDIR(st.st_mode))
                attributes = ATTR_LINK | ATTR_FOLDER;
            else if (S_ISREG(st.st_mode))
                attributes = ATTR_LINK | ATTR_OTHER;
            else
                attributes = ATTR_LINK | 1;
        } else {
            attributes = ATTR_OTHER;
        }
        AssignString(name, e->d_name, FilePath::kMaxLength);
        valid = true;
        return;
    }
}

} // namespace adt
