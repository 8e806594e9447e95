/*
 * Keeps the served classes in one function-local static table, so each ClassFactory lives for the
 * whole process and class_factory can hand out pointers into it.
 */
#include "served_classes.h"

#include "SorvaneVault_h.h"
#include "SorvaneX_h.h"
#include "sorvane_a.h"
#include "vault_object.h"

namespace sorvanex {

std::span<ServedClass> served_classes()
{
    static ServedClass classes[] = {
        {CLSID_SorvaneA, LIBID_SorvaneX, L"SorvaneX.SorvaneA", L"SorvaneA Control", true,
         ClassFactory(TSorvaneA::create)},
        {CLSID_Vault, LIBID_SorvaneXVault, L"SorvaneX.Vault", L"SorvaneX Vault", false, ClassFactory(TVault::create)},
    };
    return classes;
}

ClassFactory* class_factory(REFCLSID clsid)
{
    // A linear search over the table; a CLSID that no row has gives null.
    for (ServedClass& served : served_classes())
        if (served.clsid == clsid)
            return &served.factory;
    return nullptr;
}

} // namespace sorvanex
