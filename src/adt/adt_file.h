#pragma once
// Files as seekable streams with whole-file operations on paths, directory
// listings and folder creation. Paths are UTF-8 with "/" as the separator.
#include "adt/adt_filepath.h"
#include "adt/adt_stream.h"
#include "adt/adt_strings.h"

#include <cstdint>
#include <string>

namespace adt {

extern const char* const sFileWriteError;

struct FileAttributes {
    uint64_t modifyTime; // Windows file time (100 ns ticks since 1601)
    uint64_t flags;      // always 0 here
    uint64_t size;
};

// Open modes: access in bits 0-1 (1 read, 2 write, 3 both; 0 reads),
// disposition in bits 8-9 (0 open existing, 1 create new, 2 open or create,
// 3 create or empty).
enum FileMode {
    FILE_READ = 0x1,
    FILE_WRITE = 0x2,
    FILE_READ_WRITE = 0x3,
    FILE_OPEN_EXISTING = 0x000,
    FILE_CREATE_NEW = 0x100,
    FILE_OPEN_ALWAYS = 0x200,
    FILE_CREATE_ALWAYS = 0x300,
};

class File : public SeekableInputStream, public SeekableOutputStream {
public:
    File() noexcept = default;
    File(const char* path, int mode);
    ~File() override;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    void Open(const char* path, int mode);
    void OpenUtf8(const char* path, int mode) { Open(path, mode); }
    bool TryOpen(const char* path, int mode);
    bool TryOpenUtf8(const char* path, int mode) { return TryOpen(path, mode); }
    // Creates a new file with a random name in the folder, never reusing an
    // existing one; `path` receives its full path.
    void CreateUnique(const char* folder, LongString& path);
    void Close();
    bool IsOpen() const noexcept { return _handle >= 0; }
    int handle() const noexcept { return _handle; }
    const LongString& path() const noexcept { return _path; }

    unsigned int Read(void* dst, unsigned int n) override;
    size_t Available() override;
    void Skip(unsigned int n) override;
    size_t Size() override;
    void Seek(size_t pos) override;
    void SeekToEnd() override;
    void Write(const void* data, unsigned int n) override;
    void Flush() override;
    void SetSize(uint64_t n);
    void TruncateToPosition();

    static bool IsExists(const char* path);
    static bool DirectoryExists(const char* path);
    static void Rename(const char* from, const char* to);
    static void RenameOverwrite(const char* from, const char* to);
    static void Copy(const char* from, const char* to);
    static void CopyOverwrite(const char* from, const char* to);
    static void Delete(const char* path);
    static bool TryDelete(const char* path);
    static bool GetReadOnly(const char* path);
    static void SetReadOnly(const char* path, bool readOnly);
    static bool GetFileInfo(const char* path, FileAttributes& out);
    static double GetFileDateTime(const char* path);
    static LongString GetUniqueName();
    static void SystemExecute(const char* target);
    static void SystemExecute(const char* target, const char* verb);
    static bool SelectFileInExplorer(const std::string& path);

private:
    bool openHandle(const char* path, int mode);

    int _handle = -1;
    LongString _path;
};

// Folder of the desktop programs (xdg-open, dbus-send); "/usr/bin" unless a
// test points it elsewhere.
void SetDesktopProgramsFolder(const char* folder);

bool TryMakeDirectory(const char* path);
void MakeDirectory(const char* path);
void DeleteDirectory(const char* path);
bool MakeRecursiveDirectory(const char* path);

class DirectoryIterator {
public:
    enum : unsigned char {
        ATTR_FOLDER = 2,
        ATTR_OTHER = 4,
        ATTR_LINK = 0x80,
    };

    DirectoryIterator() noexcept;
    explicit DirectoryIterator(const char* path);
    DirectoryIterator(DirectoryIterator&& other) noexcept;
    DirectoryIterator& operator=(DirectoryIterator&& other) noexcept;
    DirectoryIterator(const DirectoryIterator&) = delete;
    DirectoryIterator& operator=(const DirectoryIterator&) = delete;
    ~DirectoryIterator();

    void Open(const char* path);
    void Next();
    bool IsValid() const noexcept { return valid; }
    bool IsFolder() const noexcept { return (attributes & ATTR_FOLDER) != 0; }

    void* dir;
    char folder[FilePath::kMaxLength + 1];
    char name[FilePath::kMaxLength + 1];
    bool valid;
    unsigned char attributes;

private:
    void close();
};

} // namespace adt
