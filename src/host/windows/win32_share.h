#pragma once

// The system share sheet (DataTransferManager) for a desktop window, without Qt: the Windows
// cross build compiles, links and runs it. Window handles are passed as void * (HWND).

#include <cstddef>
#include <string>
#include <vector>

namespace host::win32 {

struct ShareSheetFile {
    std::wstring path;
    std::wstring name;
    std::wstring mimeType;
};

struct ShareSheetRequest {
    std::vector<ShareSheetFile> files;
    std::wstring text;
    // Required by the sheet; mail targets take it as the subject.
    std::wstring title;
};

enum class ShareSheetStart {
    shown,        // the sheet is open; it fills itself from the request when the system asks
    unsupported,  // no share sheet on this system (before Windows 10, or Wine)
    failed,       // the system refused (an invalid window, for instance)
};

// Opens the share sheet of `window` with `request`, on the window's thread with COM initialised.
// The files are opened as storage items only when the sheet asks for the data. Windows reports no
// dismissal, so "shown" is all a caller learns.
ShareSheetStart showShareSheet(void *window, ShareSheetRequest request);

// A list of WinRT objects as an IIterable<IStorageItem> (the form SetStorageItems takes; see
// win32_winrt_abi.h). `items` are IInspectable pointers; the list holds its own references. The
// result is an IInspectable pointer with one reference for the caller.
void *newStorageItemList(const std::vector<void *> &items);

} // namespace host::win32
