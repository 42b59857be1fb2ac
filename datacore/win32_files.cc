#include "win32_files.h"

#define WIN32_LEAN_AND_MEAN
#include <algorithm>
#include <string>
#include <windows.h>

namespace datacore {
namespace {

HANDLE handleOf(FileHandle file) { return reinterpret_cast<HANDLE>(file.value); }

// One system call moves at most a DWORD's worth.
DWORD chunk(std::size_t size) { return static_cast<DWORD>(std::min<std::size_t>(size, 0x40000000)); }

OVERLAPPED* offsetFor(const At& at, std::size_t done, OVERLAPPED& overlapped) {
  if (!at.positioned) return nullptr;
  const std::uint64_t offset = at.position + done;
  overlapped = {};
  overlapped.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
  overlapped.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return &overlapped;
}

// Opens with CreateFileA and refuses what is no file on a disk.
IoCode openDiskFile(std::string_view name, DWORD access, DWORD share, DWORD disposition, HostCall call,
                    FileHandle& file) {
  const std::string path(name);  // the caller's name, as bytes in the system's code page
  const HANDLE handle =
      CreateFileA(path.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return ioCodeFromWin32(GetLastError(), call);
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    CloseHandle(handle);
    return io::accessDenied;
  }
  file.value = reinterpret_cast<std::intptr_t>(handle);
  return io::ok;
}

}  // namespace

IoCode ioCodeFromWin32(std::uint32_t error, HostCall call) {
  // The DOS critical errors, from write-protected to general failure, keep their
  // order in both: 150 + the critical-error code.
  if (error >= ERROR_WRITE_PROTECT && error <= ERROR_GEN_FAILURE)
    return static_cast<IoCode>(io::writeProtected + (error - ERROR_WRITE_PROTECT));
  switch (error) {
    case ERROR_SUCCESS:
      return io::ok;
    // A call the file does not support is the general failure: DOS's 1 would
    // read as the exit code of a check that found something.
    case ERROR_INVALID_FUNCTION:
    case ERROR_NOT_SUPPORTED:
    case ERROR_INVALID_PARAMETER:
      return io::generalFailure;
    case ERROR_FILE_NOT_FOUND:
      return io::fileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY:
      return io::pathNotFound;
    case ERROR_TOO_MANY_OPEN_FILES:
      return io::tooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_CANNOT_MAKE:
    case ERROR_DELETE_PENDING:
    case ERROR_USER_MAPPED_FILE:
      return io::accessDenied;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_FILE_TOO_LARGE:
      // A full disk takes a write short; on a create it is a directory that can
      // take no new entry.
      return call == HostCall::write ? io::shortWrite : io::accessDenied;
    case ERROR_INVALID_HANDLE:
      return io::invalidHandle;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
    case ERROR_NO_SYSTEM_RESOURCES:
    case ERROR_NOT_ENOUGH_QUOTA:
      return io::notEnoughMemory;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return io::fileExists;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:  // the reading end is closing
    case ERROR_PIPE_NOT_CONNECTED:
      return io::brokenPipe;
    case ERROR_DEVICE_NOT_CONNECTED:
    case ERROR_NO_MEDIA_IN_DRIVE:
      return io::driveNotReady;
    default:
      return io::generalFailure;
  }
}

Transfer readAll(FileHandle file, std::uint8_t* bytes, std::size_t size, At at) {
  std::size_t done = 0;
  while (done < size) {
    DWORD got = 0;
    OVERLAPPED overlapped;
    if (!ReadFile(handleOf(file), bytes + done, chunk(size - done), &got, offsetFor(at, done, overlapped))) {
      const DWORD error = GetLastError();
      if (error == ERROR_HANDLE_EOF || error == ERROR_BROKEN_PIPE) break;
      return {ioCodeFromWin32(error, HostCall::read), done};
    }
    if (got == 0) break;
    done += got;
  }
  return {io::ok, done};
}

Transfer writeAll(FileHandle file, const std::uint8_t* bytes, std::size_t size, At at) {
  std::size_t done = 0;
  while (done < size) {
    DWORD put = 0;
    OVERLAPPED overlapped;
    if (!WriteFile(handleOf(file), bytes + done, chunk(size - done), &put, offsetFor(at, done, overlapped)))
      return {ioCodeFromWin32(GetLastError(), HostCall::write), done};
    if (put == 0) break;
    done += put;
  }
  return {io::ok, done};
}

IoCode Win32Files::openForReading(std::string_view name, FileHandle& file) {
  return openDiskFile(name, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, HostCall::openExisting, file);
}

IoCode Win32Files::createOrEmpty(std::string_view name, FileHandle& file) {
  return openDiskFile(name, GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS, HostCall::create, file);
}

Transfer Win32Files::readAt(FileHandle file, std::uint32_t position, std::uint8_t* bytes, std::size_t size) {
  return readAll(file, bytes, size, {true, position});
}

Transfer Win32Files::writeAt(FileHandle file, std::uint32_t position, const std::uint8_t* bytes,
                             std::size_t size) {
  return writeAll(file, bytes, size, {true, position});
}

IoCode Win32Files::close(FileHandle file) {
  if (!CloseHandle(handleOf(file))) return ioCodeFromWin32(GetLastError(), HostCall::close);
  return io::ok;
}

FileSystem& systemFiles() {
  static Win32Files files;
  return files;
}

}  // namespace datacore
