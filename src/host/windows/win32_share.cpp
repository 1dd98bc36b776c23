/*
 * Fills the Windows share sheet with text and files through hand-written COM objects.
 * showShareSheet registers a DataRequested handler on the window's manager and then opens the
 * sheet; the system calls the handler back for the content. Title and text are set at once, while
 * files open asynchronously: a FileOpened handler per file reports to one shared FileGatherer,
 * which passes the list on and completes the deferral after the last report. References are held
 * in Ref, and new objects start with a count of one that a Ref or the caller takes over.
 */
#include "host/windows/win32_share.h"

#include "host/windows/win32_winrt_abi.h"

#include <roapi.h>
#include <shobjidl.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>

namespace host::win32 {

namespace {

using namespace winrt;

// Owns one COM reference.
template <typename T>
class Ref {
public:
    Ref() = default;
    // Adopts the reference the caller already holds, without AddRef. That suits a fresh object,
    // whose count starts at 1; a borrowed pointer needs an AddRef first, as in newStorageItemList.
    explicit Ref(T *p) : _p(p) {}
    // Declaring this copy constructor leaves the class without a move constructor, so std::move on
    // a Ref also lands here: the count goes up by one and the source keeps its own reference until
    // it is destroyed.
    Ref(const Ref &other) : _p(other._p) { if (_p) _p->AddRef(); }
    // Taking the parameter by value makes the swap enough: the old pointer leaves with the
    // parameter and is released by its destructor, also on self-assignment.
    Ref &operator=(Ref other) { std::swap(_p, other._p); return *this; }
    ~Ref() { if (_p) _p->Release(); }
    T *get() const { return _p; }
    T *operator->() const { return _p; }
    // Drops the present reference before exposing the slot, because the callee overwrites it; the
    // reference the callee returns then belongs to this Ref.
    T **out() { reset(); return &_p; }
    void **outVoid() { return reinterpret_cast<void **>(out()); }
    void reset() { if (_p) _p->Release(); _p = nullptr; }
    explicit operator bool() const { return _p != nullptr; }

private:
    T *_p = nullptr;
};

// Owns an HSTRING for the length of a call: a temporary lives until the end of the full
// expression, so get() stays valid while the callee runs. If creation fails the handle is null,
// which WinRT treats as an empty string and WindowsDeleteString accepts.
class HString {
public:
    explicit HString(const std::wstring &text)
    {
        if (FAILED(WindowsCreateString(text.c_str(), static_cast<UINT32>(text.size()), &_h)))
            _h = nullptr;
    }
    HString(const HString &) = delete;
    HString &operator=(const HString &) = delete;
    ~HString() { WindowsDeleteString(_h); }
    HSTRING get() const { return _h; }

private:
    HSTRING _h = nullptr;
};

// Reference counting and QueryInterface for one interface (plus IUnknown, IAgileObject and,
// for runtime objects, IInspectable). Our objects hold no thread affinity, hence agile.
template <typename Interface, const GUID &Iid>
class ComObject : public Interface {
public:
    virtual ~ComObject() = default;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void **object) override
    {
        if (!object)
            return E_POINTER;
        // IInspectable is answered only when Interface derives from it, so the plain COM handlers
        // refuse it. The reference added here belongs to the caller.
        if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, Iid) || IsEqualGUID(riid, IID_IAgileObject)
            || (std::is_base_of_v<IInspectable, Interface> && IsEqualGUID(riid, IID_Inspectable))) {
            *object = static_cast<Interface *>(this);
            this->AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++_refs; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        // Kept in a local because _refs is gone once the object has deleted itself.
        const ULONG left = --_refs;
        if (left == 0)
            delete this;
        return left;
    }

private:
    // Starts at 1 for the creator, so a new object handed to a Ref is freed when that Ref and
    // later holders have let go.
    std::atomic<ULONG> _refs{1};
};

// The IInspectable part of a runtime object of ours: no class name, base trust.
template <typename Interface, const GUID &Iid>
class RuntimeObject : public ComObject<Interface, Iid> {
public:
    HRESULT STDMETHODCALLTYPE GetIids(ULONG *count, IID **iids) override
    {
        *count = 0;
        *iids = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetRuntimeClassName(HSTRING *name) override
    {
        *name = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTrustLevel(TrustLevel *level) override
    {
        *level = BaseTrust;
        return S_OK;
    }
};

using Items = std::vector<Ref<IInspectable>>;

// Walks a snapshot shared with the ItemList, so it stays usable after the list itself is released.
// _at runs from 0 to the size and stops there; at the size there is no current item.
class ItemIterator : public RuntimeObject<IStorageItemIterator, IID_StorageItemIterator> {
public:
    explicit ItemIterator(std::shared_ptr<const Items> items) : _items(std::move(items)) {}

    HRESULT STDMETHODCALLTYPE get_Current(IInspectable **current) override
    {
        if (!current)
            return E_POINTER;
        *current = nullptr;
        if (_at >= _items->size())
            return E_BOUNDS;
        *current = (*_items)[_at].get();
        (*current)->AddRef();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_HasCurrent(boolean *hasCurrent) override
    {
        *hasCurrent = _at < _items->size();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE MoveNext(boolean *hasCurrent) override
    {
        if (_at < _items->size())
            ++_at;
        *hasCurrent = _at < _items->size();
        return S_OK;
    }
    // Copies from the present position and moves past what it copied, giving the caller one
    // reference per item. With three items and a capacity of 2, successive calls return 2, 1 and
    // 0.
    HRESULT STDMETHODCALLTYPE GetMany(UINT32 capacity, IInspectable **items, UINT32 *actual) override
    {
        UINT32 n = 0;
        while (n < capacity && _at < _items->size()) {
            items[n] = (*_items)[_at].get();
            items[n]->AddRef();
            ++n;
            ++_at;
        }
        *actual = n;
        return S_OK;
    }

private:
    std::shared_ptr<const Items> _items;
    std::size_t _at = 0;
};

class ItemList : public RuntimeObject<IStorageItemIterable, IID_StorageItemIterable> {
public:
    explicit ItemList(Items items) : _items(std::make_shared<const Items>(std::move(items))) {}

    HRESULT STDMETHODCALLTYPE First(IStorageItemIterator **first) override
    {
        if (!first)
            return E_POINTER;
        *first = new ItemIterator(_items);
        return S_OK;
    }

private:
    std::shared_ptr<const Items> _items;
};

// Opens the files as storage items (asynchronously, as the system wants it), then hands them to
// the data package and releases the sheet's deferral. Files that cannot be opened are left out.
class FileGatherer {
public:
    FileGatherer(Ref<IDataPackage> package, Ref<IDataRequestDeferral> deferral, std::size_t count)
        : _package(std::move(package)), _deferral(std::move(deferral)), _items(count), _left(count)
    {
    }

    // Must be called exactly once for each index, with an empty item for a file that failed. With
    // three files _left goes 3, 2, 1, 0 and the third call runs finish, whatever order they arrive
    // in; a missed call would leave the deferral open.
    void arrived(std::size_t index, Ref<IInspectable> item)
    {
        {
            std::lock_guard lock(_mutex);
            _items[index] = std::move(item);
        }
        // Decremented after the item is stored, so whoever reaches zero sees the others' items and
        // finish can read the vector without the lock.
        if (--_left == 0)
            finish();
    }

private:
    void finish()
    {
        // Keeps the order of the request, not of completion: if the second of three files fails,
        // the list holds the first and the third. With none left no storage items are set, but the
        // deferral is still completed.
        Items kept;
        for (auto &item : _items)
            if (item)
                kept.push_back(item);
        if (!kept.empty()) {
            Ref<IInspectable> list(new ItemList(std::move(kept)));
            _package->SetStorageItems(list.get(), TRUE);
        }
        _deferral->Complete();
    }

    Ref<IDataPackage> _package;
    Ref<IDataRequestDeferral> _deferral;
    std::mutex _mutex;
    Items _items;
    std::atomic<std::size_t> _left;
};

class FileOpened : public ComObject<IStorageFileCompletedHandler, IID_StorageFileCompletedHandler> {
public:
    FileOpened(std::shared_ptr<FileGatherer> gatherer, std::size_t index)
        : _gatherer(std::move(gatherer)), _index(index)
    {
    }

    // Reports to the gatherer on every path, because the count must reach zero. The file is asked
    // for IStorageItem, the element type of the list; a cancelled or failed operation leaves item
    // empty.
    HRESULT STDMETHODCALLTYPE Invoke(IStorageFileOperation *operation, AsyncStatus status) override
    {
        Ref<IInspectable> item;
        Ref<IInspectable> file;
        if (status == AsyncStatus::completed && SUCCEEDED(operation->GetResults(file.out())) && file)
            file->QueryInterface(IID_IStorageItem, item.outVoid());
        _gatherer->arrived(_index, std::move(item));
        return S_OK;
    }

private:
    std::shared_ptr<FileGatherer> _gatherer;
    std::size_t _index;
};

class DataRequested : public ComObject<IDataRequestedHandler, IID_DataRequestedHandler> {
public:
    explicit DataRequested(ShareSheetRequest request) : _request(std::move(request)) {}

    // Reads _request without consuming it, so the handler can fill the sheet again if it is asked
    // more than once. Failures are not passed to the system: it returns S_OK with whatever was set
    // so far.
    HRESULT STDMETHODCALLTYPE Invoke(IInspectable *, IInspectable *args) override
    {
        Ref<IDataRequestedEventArgs> event;
        Ref<IDataRequest> request;
        Ref<IDataPackage> package;
        Ref<IDataPackagePropertySet> properties;
        if (!args || FAILED(args->QueryInterface(IID_IDataRequestedEventArgs, event.outVoid()))
            || FAILED(event->get_Request(request.out())) || FAILED(request->get_Data(package.out()))
            || FAILED(package->get_Properties(properties.out())))
            return S_OK;
        properties->put_Title(HString(_request.title).get());
        if (!_request.text.empty())
            package->SetText(HString(_request.text).get());
        // A gatherer created for zero files would receive no report and so never complete, hence
        // the return before a deferral is taken.
        if (_request.files.empty())
            return S_OK;

        Ref<IDataRequestDeferral> deferral;
        Ref<IStorageFileStatics> files;
        if (FAILED(request->GetDeferral(deferral.out()))
            || FAILED(RoGetActivationFactory(HString(L"Windows.Storage.StorageFile").get(), IID_IStorageFileStatics,
                                             files.outVoid())))
            return S_OK;
        // Created with the full count before the first file is opened, so a file that completes
        // while the loop still runs cannot finish the set early. The handlers share ownership and
        // keep it alive after this method returns.
        auto gatherer = std::make_shared<FileGatherer>(package, deferral, _request.files.size());
        for (std::size_t i = 0; i < _request.files.size(); ++i) {
            Ref<IStorageFileOperation> operation;
            if (FAILED(files->GetFileFromPathAsync(HString(_request.files[i].path).get(), operation.out()))) {
                gatherer->arrived(i, {});
                continue;
            }
            Ref<IUnknown> handler(new FileOpened(gatherer, i));
            if (FAILED(operation->put_Completed(handler.get())))
                gatherer->arrived(i, {});
        }
        return S_OK;
    }

private:
    ShareSheetRequest _request;
};

// The handler registered on a window's manager; replaced by the next share from that window.
struct Registration {
    HWND window = nullptr;
    Ref<IDataTransferManager> manager;
    EventRegistrationToken token{};
};
// One slot for the process: a share from a different window also removes the earlier handler.
Registration g_registration;

} // namespace

void *newStorageItemList(const std::vector<void *> &items)
{
    Items refs;
    for (void *item : items) {
        auto *object = static_cast<IInspectable *>(item);
        // Ref adopts without counting, so this is the list's own reference and the caller keeps
        // theirs.
        object->AddRef();
        refs.emplace_back(object);
    }
    return static_cast<IInspectable *>(new ItemList(std::move(refs)));
}

ShareSheetStart showShareSheet(void *window, ShareSheetRequest request)
{
    const HWND hwnd = static_cast<HWND>(window);
    if (!hwnd || !IsWindow(hwnd))
        return ShareSheetStart::failed;
    Ref<IDataTransferManagerInterop> interop;
    if (FAILED(RoGetActivationFactory(HString(L"Windows.ApplicationModel.DataTransfer.DataTransferManager").get(),
                                      IID_IDataTransferManagerInterop, interop.outVoid())))
        return ShareSheetStart::unsupported;
    Ref<IDataTransferManager> manager;
    if (FAILED(interop->GetForWindow(hwnd, IID_IDataTransferManager, manager.outVoid())) || !manager)
        return ShareSheetStart::failed;

    // The token is valid only with the manager that issued it, so the two are stored and used
    // together. Without the removal, a second share from the same window would leave the previous
    // request's handler registered as well.
    if (g_registration.manager)
        g_registration.manager->remove_DataRequested(g_registration.token);
    g_registration = {};
    Ref<IUnknown> handler(new DataRequested(std::move(request)));
    EventRegistrationToken token{};
    if (FAILED(manager->add_DataRequested(handler.get(), &token)))
        return ShareSheetStart::failed;
    // Registered and recorded before the sheet opens, because opening it is what makes the system
    // ask for the data. The event holds its own reference to the handler, so the local one may go.
    g_registration = {hwnd, manager, token};
    return SUCCEEDED(interop->ShowShareUIForWindow(hwnd)) ? ShareSheetStart::shown : ShareSheetStart::failed;
}

} // namespace host::win32
