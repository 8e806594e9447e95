#pragma once
// IDispatch for ISorvaneA, served from the type library, with ISupportErrorInfo and
// IProvideClassInfo. The ISorvaneA members themselves are TSorvaneA's.
#include "SorvaneX_h.h"
#include "dispatch_base.h"

namespace sorvanex {

class AutomationBase : public DispatchBase<ISorvaneA> {
protected:
    AutomationBase(); // throws win32::OleError when the type library lacks a type
};

} // namespace sorvanex
