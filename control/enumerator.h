/*
 * Generic COM enumerator that owns its items and a cursor into them. create allocates one with a
 * reference count of one and hands that reference straight to the caller. Clone copies both the
 * items and the cursor, so the original and the clone then advance independently.
 */
#pragma once
// A COM enumerator over a fixed list: IEnumFORMATETC, IEnumConnectionPoints and the like.
#include <objidl.h>
#include <ocidl.h>

#include <atomic>
#include <new>
#include <vector>

#include "com_ptr.h"
#include "module.h"

namespace sorvanex {

// How one stored item is handed to the caller; interfaces go out with a reference of their own.
inline void hand_out(const FORMATETC& item, FORMATETC& out) { out = item; }
// Interfaces go out through copy_to, so every pointer Next fills in carries a reference that the
// caller must release.
template<class I>
void hand_out(const win32::ComPtr<I>& item, I*& out)
{
    item.copy_to(&out);
}

template<class Enum, class Item, class Stored>
class Enumerator final : public Enum {
public:
    // nothrow new turns running out of memory into E_OUTOFMEMORY with *result null, instead of an
    // exception crossing COM.
    static HRESULT create(std::vector<Stored> items, Enum** result, std::size_t position = 0)
    {
        if (!result)
            return E_POINTER;
        *result = new (std::nothrow) Enumerator(std::move(items), position);
        return *result ? S_OK : E_OUTOFMEMORY;
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** result) override
    {
        if (!result)
            return E_POINTER;
        // Answers only IUnknown and the enumerator's own interface. __uuidof requires Enum to
        // carry a uuid declaration, as the SDK interfaces do.
        if (iid == IID_IUnknown || iid == __uuidof(Enum)) {
            *result = static_cast<Enum*>(this);
            AddRef();
            return S_OK;
        }
        *result = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        // The test uses the value the decrement returned rather than a second read, so only one
        // releasing thread can see zero and delete.
        const ULONG left = --references_;
        if (left == 0)
            delete this;
        return left;
    }

    HRESULT STDMETHODCALLTYPE Next(ULONG count, Item* items, ULONG* fetched) override
    {
        // fetched may be null only when one item is asked for.
        if (!items || (count > 1 && !fetched))
            return E_POINTER;
        ULONG done = 0;
        // Example: with 3 items and position 2, Next(5) hands out one item, sets fetched to 1 and
        // position to 3, and returns S_FALSE.
        for (; done < count && position_ < items_.size(); ++done, ++position_)
            hand_out(items_[position_], items[done]);
        if (fetched)
            *fetched = done;
        return done == count ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Skip(ULONG count) override
    {
        // position_ never passes the size, so left cannot wrap. Example: with 3 items at position
        // 1, Skip(5) moves to 3 and returns S_FALSE, while Skip(2) returns S_OK.
        const std::size_t left = items_.size() - position_;
        position_ += count < left ? count : left;
        return count <= left ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Reset() override
    {
        position_ = 0;
        return S_OK;
    }
    // The clone starts at this enumerator's current position, not at the beginning.
    HRESULT STDMETHODCALLTYPE Clone(Enum** result) override { return create(items_, result, position_); }

private:
    Enumerator(std::vector<Stored> items, std::size_t position) : items_(std::move(items)), position_(position) {}

    module::Hold hold_;
    std::atomic<ULONG> references_{1};
    std::vector<Stored> items_;
    std::size_t position_;
};

using FormatEnumerator = Enumerator<IEnumFORMATETC, FORMATETC, FORMATETC>;
using ConnectionPointEnumerator = Enumerator<IEnumConnectionPoints, IConnectionPoint*, win32::ComPtr<IConnectionPoint>>;

} // namespace sorvanex
