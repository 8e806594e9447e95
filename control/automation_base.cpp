/*
 * Binds dispatching to ISorvaneA and SorvaneA from this library's type library.
 */
#include "automation_base.h"

namespace sorvanex {

AutomationBase::AutomationBase() : DispatchBase(IID_ISorvaneA, CLSID_SorvaneA, OwnLibrary::sorvane_x) {}

} // namespace sorvanex
