/*
 * Declares by hand the vtables and interface ids needed to fill a share sheet with a title, text
 * and files. A handler registered on the transfer manager receives event arguments, which lead to
 * the request and from there to its data package. Files come from an asynchronous lookup by path
 * and are handed to the package through an iterable and its iterator. Slots are called by
 * position, so a method that is moved, dropped or given another signature makes a call land in the
 * wrong function without any compile error.
 */
#pragma once

// The few Windows Runtime interfaces of the share sheet that MinGW's headers lack, declared as
// the Windows SDK's metadata lays them out (vtable order matters; unused slots keep their place).

#include <windows.h>

#include <inspectable.h>
#include <eventtoken.h>
#include <winstring.h>

#ifndef E_BOUNDS
// Defined only where the headers lack it; it is the standard result of reading an iterator's
// current element once it has run past its end.
#define E_BOUNDS _HRESULT_TYPEDEF_(0x8000000BL)
#endif

namespace host::win32::winrt {

// {a5caee9b-8708-49d1-8d36-67d25a8da00c}
inline constexpr GUID IID_IDataTransferManager{0xa5caee9b, 0x8708, 0x49d1, {0x8d, 0x36, 0x67, 0xd2, 0x5a, 0x8d, 0xa0, 0x0c}};
// TypedEventHandler<DataTransferManager, DataRequestedEventArgs> {ec6f9cc8-46d0-5e0e-b4d2-7d7773ae37a0}
inline constexpr GUID IID_DataRequestedHandler{0xec6f9cc8, 0x46d0, 0x5e0e, {0xb4, 0xd2, 0x7d, 0x77, 0x73, 0xae, 0x37, 0xa0}};
// {cb8ba807-6ac5-43c9-8ac5-9ba232163182}
inline constexpr GUID IID_IDataRequestedEventArgs{0xcb8ba807, 0x6ac5, 0x43c9, {0x8a, 0xc5, 0x9b, 0xa2, 0x32, 0x16, 0x31, 0x82}};
// {5984c710-daf2-43c8-8bb4-a4d3eacfd03f}
inline constexpr GUID IID_IStorageFileStatics{0x5984c710, 0xdaf2, 0x43c8, {0x8b, 0xb4, 0xa4, 0xd3, 0xea, 0xcf, 0xd0, 0x3f}};
// AsyncOperationCompletedHandler<StorageFile> {e521c894-2c26-5946-9e61-2b5e188d01ed}
inline constexpr GUID IID_StorageFileCompletedHandler{0xe521c894, 0x2c26, 0x5946, {0x9e, 0x61, 0x2b, 0x5e, 0x18, 0x8d, 0x01, 0xed}};
// {4207a996-ca2f-42f7-bde8-8b10457a7f30}
inline constexpr GUID IID_IStorageItem{0x4207a996, 0xca2f, 0x42f7, {0xbd, 0xe8, 0x8b, 0x10, 0x45, 0x7a, 0x7f, 0x30}};
// IIterable<IStorageItem> {bb8b8418-65d1-544b-b083-6d172f568c73}
inline constexpr GUID IID_StorageItemIterable{0xbb8b8418, 0x65d1, 0x544b, {0xb0, 0x83, 0x6d, 0x17, 0x2f, 0x56, 0x8c, 0x73}};
// IIterator<IStorageItem> {05b487c2-3830-5d3c-98da-25fa11542dbd}
inline constexpr GUID IID_StorageItemIterator{0x05b487c2, 0x3830, 0x5d3c, {0x98, 0xda, 0x25, 0xfa, 0x11, 0x54, 0x2d, 0xbd}};
// {00000036-0000-0000-c000-000000000046}
inline constexpr GUID IID_IAsyncInfo{0x00000036, 0x0000, 0x0000, {0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// {af86e2e0-b12d-4c6a-9c5a-d7aa65101e90} (MinGW declares it but no library defines it)
inline constexpr GUID IID_Inspectable{0xaf86e2e0, 0xb12d, 0x4c6a, {0x9c, 0x5a, 0xd7, 0xaa, 0x65, 0x10, 0x1e, 0x90}};
// {94ea2b94-e9cc-49e0-c0ff-ee64ca8f5b90}
inline constexpr GUID IID_IAgileObject{0x94ea2b94, 0xe9cc, 0x49e0, {0xc0, 0xff, 0xee, 0x64, 0xca, 0x8f, 0x5b, 0x90}};

// Passed by value across the ABI, so both the int size and the four numbers are fixed by Windows.
enum class AsyncStatus : int { started = 0, completed = 1, canceled = 2, error = 3 };

// IInspectable takes slots 0 to 5 (three from IUnknown, three of its own), so get_Title is slot 6
// and put_Title slot 7. Getters returning an HSTRING hand the caller a string to release with
// WindowsDeleteString.
struct IDataPackagePropertySet : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_Title(HSTRING *value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Title(HSTRING value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Description(HSTRING *value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Description(HSTRING value) = 0;
};

// Counting from slot 6 for GetView, SetText is slot 16 and SetStorageItems slot 23, so the unused
// methods in between must stay for those calls to arrive.
struct IDataPackage : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE GetView(IInspectable **value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Properties(IDataPackagePropertySet **value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_RequestedOperation(int *value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_RequestedOperation(int value) = 0;
    virtual HRESULT STDMETHODCALLTYPE add_OperationCompleted(IUnknown *handler, EventRegistrationToken *token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_OperationCompleted(EventRegistrationToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE add_Destroyed(IUnknown *handler, EventRegistrationToken *token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_Destroyed(EventRegistrationToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetData(HSTRING formatId, IInspectable *value) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetDataProvider(HSTRING formatId, IUnknown *provider) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetText(HSTRING value) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetUri(IInspectable *value) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetHtmlFormat(HSTRING value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ResourceMap(IInspectable **value) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetRtf(HSTRING value) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetBitmap(IInspectable *value) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetStorageItemsReadOnly(IInspectable *items) = 0;
    // The items pointer must be the IIterable<IStorageItem> interface itself: the parameter is
    // typed loosely here, but the callee uses it as that interface. The flag is the one-byte
    // Windows boolean, not a C++ bool or a BOOL.
    virtual HRESULT STDMETHODCALLTYPE SetStorageItems(IInspectable *items, boolean readOnly) = 0;
};

// Keeps a request open after its handler has returned; Complete tells the system the package is
// filled, so failing paths must reach it too or the sheet goes on waiting.
struct IDataRequestDeferral : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE Complete() = 0;
};

struct IDataRequest : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_Data(IDataPackage **value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Data(IDataPackage *value) = 0;
    // A WinRT DateTime, a structure holding just one 64-bit count of 100 ns ticks, hence the plain
    // INT64.
    virtual HRESULT STDMETHODCALLTYPE get_Deadline(INT64 *value) = 0;
    virtual HRESULT STDMETHODCALLTYPE FailWithDisplayText(HSTRING value) = 0;
    // To be taken before the handler returns, when the data is to arrive later.
    virtual HRESULT STDMETHODCALLTYPE GetDeferral(IDataRequestDeferral **value) = 0;
};

struct IDataRequestedEventArgs : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_Request(IDataRequest **value) = 0;
};

struct IDataTransferManager : IInspectable {
    // The token written here is what the matching remove call needs to unregister the handler, so
    // it has to be kept as long as the registration.
    virtual HRESULT STDMETHODCALLTYPE add_DataRequested(IUnknown *handler, EventRegistrationToken *token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_DataRequested(EventRegistrationToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE add_TargetApplicationChosen(IUnknown *handler, EventRegistrationToken *token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_TargetApplicationChosen(EventRegistrationToken token) = 0;
};

// TypedEventHandler<DataTransferManager, DataRequestedEventArgs>
struct IDataRequestedHandler : IUnknown {
    // Delegates derive from IUnknown rather than IInspectable, which puts Invoke in slot 3 instead
    // of 6; changing the base would break each callback.
    virtual HRESULT STDMETHODCALLTYPE Invoke(IInspectable *sender, IInspectable *args) = 0;
};

// IAsyncOperation<StorageFile>
struct IStorageFileOperation : IInspectable {
    // Accepts one handler per operation, and calls it even when the operation had already finished
    // by then.
    virtual HRESULT STDMETHODCALLTYPE put_Completed(IUnknown *handler) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Completed(IUnknown **handler) = 0;
    // Valid once the operation has completed; on an error or a cancellation it returns a failure
    // instead of a file.
    virtual HRESULT STDMETHODCALLTYPE GetResults(IInspectable **file) = 0;
};

// AsyncOperationCompletedHandler<StorageFile>
struct IStorageFileCompletedHandler : IUnknown {
    // Check the status before asking for results, since the handler also runs for canceled and
    // failed operations.
    virtual HRESULT STDMETHODCALLTYPE Invoke(IStorageFileOperation *operation, AsyncStatus status) = 0;
};

struct IStorageFileStatics : IInspectable {
    // A successful return only means the lookup has started; a missing or unreadable file shows up
    // later, through the operation.
    virtual HRESULT STDMETHODCALLTYPE GetFileFromPathAsync(HSTRING path, IStorageFileOperation **operation) = 0;
};

// IIterator<IStorageItem>
struct IStorageItemIterator : IInspectable {
    // A new iterator already stands on its first element. With two items, get_HasCurrent is true
    // at once, the first MoveNext reports true, the second false, and get_Current then fails with
    // E_BOUNDS.
    virtual HRESULT STDMETHODCALLTYPE get_Current(IInspectable **current) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_HasCurrent(boolean *hasCurrent) = 0;
    virtual HRESULT STDMETHODCALLTYPE MoveNext(boolean *hasCurrent) = 0;
    // Copies up to capacity elements from the current position, moves past them and writes how
    // many there were; each pointer returned carries a reference for the caller.
    virtual HRESULT STDMETHODCALLTYPE GetMany(UINT32 capacity, IInspectable **items, UINT32 *actual) = 0;
};

// IIterable<IStorageItem>
struct IStorageItemIterable : IInspectable {
    // Each call gives an independent iterator placed at the beginning, with a reference the caller
    // releases.
    virtual HRESULT STDMETHODCALLTYPE First(IStorageItemIterator **first) = 0;
};

} // namespace host::win32::winrt
