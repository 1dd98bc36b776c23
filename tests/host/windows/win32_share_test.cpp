/*
 * Checks the COM side of the Windows share sheet: the storage item list passed to the system, and
 * the refusal of windows that do not exist. Stack objects that merely count references stand in
 * for the items. The list test walks them through iterators, releases every interface it obtained,
 * and then expects each count to be back at its starting value.
 */
#include "host/windows/win32_share.h"
#include "host/windows/win32_winrt_abi.h"

#include <gtest/gtest.h>

#include <vector>

using namespace host::win32;

namespace {

// A runtime object that only counts its references.
struct Counted : IInspectable {
    // The first reference belongs to the test. Release only counts down and never deletes, so
    // these objects can live on the stack and be inspected after the list has gone.
    ULONG refs = 1;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void **object) override
    {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
    ULONG STDMETHODCALLTYPE Release() override { return --refs; }
    HRESULT STDMETHODCALLTYPE GetIids(ULONG *, IID **) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetRuntimeClassName(HSTRING *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetTrustLevel(TrustLevel *) override { return E_NOTIMPL; }
};

} // namespace

TEST(Win32ShareSheet, StorageItemListWalksItsItemsAndReleasesThem)
{
    Counted a, b, c;
    {
        // The list takes its own reference on each item, raising a from 1 to 2. The caller owns
        // the returned list and gives it up with the last Release of this block.
        auto *list = static_cast<IInspectable *>(newStorageItemList({&a, &b, &c}));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(a.refs, 2u);

        winrt::IStorageItemIterable *iterable = nullptr;
        ASSERT_EQ(list->QueryInterface(winrt::IID_StorageItemIterable, reinterpret_cast<void **>(&iterable)), S_OK);
        IInspectable *agile = nullptr;
        // IAgileObject has no methods of its own; answering to it tells COM that the object may be
        // used from any apartment. The query still adds a reference.
        EXPECT_EQ(list->QueryInterface(winrt::IID_IAgileObject, reinterpret_cast<void **>(&agile)), S_OK);
        agile->Release();
        void *other = nullptr;
        EXPECT_EQ(list->QueryInterface(winrt::IID_IStorageItem, &other), E_NOINTERFACE);

        winrt::IStorageItemIterator *it = nullptr;
        ASSERT_EQ(iterable->First(&it), S_OK);
        boolean has = false;
        ASSERT_EQ(it->get_HasCurrent(&has), S_OK);
        EXPECT_TRUE(has);
        IInspectable *current = nullptr;
        // The iterator hands out an extra reference with the item, which the caller must release.
        ASSERT_EQ(it->get_Current(&current), S_OK);
        EXPECT_EQ(current, &a);
        current->Release();

        // The rest in one go, capped by the caller's capacity.
        IInspectable *many[4] = {};
        UINT32 got = 0;
        ASSERT_EQ(it->MoveNext(&has), S_OK);
        EXPECT_TRUE(has);
        // The iterator stands on b, so a request for 4 yields the 2 items left and moves it past
        // the end.
        ASSERT_EQ(it->GetMany(4, many, &got), S_OK);
        ASSERT_EQ(got, 2u);
        EXPECT_EQ(many[0], &b);
        EXPECT_EQ(many[1], &c);
        many[0]->Release();
        many[1]->Release();
        ASSERT_EQ(it->get_HasCurrent(&has), S_OK);
        EXPECT_FALSE(has);
        // Past the end, reading is an error, yet MoveNext still succeeds and reports false.
        EXPECT_EQ(it->get_Current(&current), E_BOUNDS);
        ASSERT_EQ(it->MoveNext(&has), S_OK);
        EXPECT_FALSE(has);

        // A second walk starts from the beginning.
        winrt::IStorageItemIterator *again = nullptr;
        ASSERT_EQ(iterable->First(&again), S_OK);
        ASSERT_EQ(again->get_Current(&current), S_OK);
        EXPECT_EQ(current, &a);
        current->Release();

        again->Release();
        it->Release();
        iterable->Release();
        list->Release();
    }
    // A count above 1 would mean a leaked reference, and one below 1 a release too many.
    EXPECT_EQ(a.refs, 1u);
    EXPECT_EQ(b.refs, 1u);
    EXPECT_EQ(c.refs, 1u);
}

TEST(Win32ShareSheet, RefusesAWindowThatDoesNotExist)
{
    EXPECT_EQ(showShareSheet(nullptr, {{}, L"text", L"Share"}), ShareSheetStart::failed);
    // Creating and destroying a window gives a handle that is not null but no longer valid, a case
    // a null check alone would not catch.
    HWND gone = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(gone, nullptr);
    ASSERT_TRUE(DestroyWindow(gone));
    EXPECT_EQ(showShareSheet(gone, {{}, L"text", L"Share"}), ShareSheetStart::failed);
}
