#pragma once
// The classes SorvaneX.ocx serves: the one table that the class factories, registration
// and unregistration all read.
#include <span>

#include "class_factory.h"

namespace sorvanex {

struct ServedClass {
    const CLSID& clsid;
    const IID& library_id;
    const wchar_t* prog_id;
    const wchar_t* description;
    bool control; // registered with the keys that mark an ActiveX control
    ClassFactory factory;
};

std::span<ServedClass> served_classes();

// The factory for a class this library serves, or null.
ClassFactory* class_factory(REFCLSID clsid);

} // namespace sorvanex
