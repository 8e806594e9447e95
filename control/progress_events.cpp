#include "progress_events.h"

#include <oleauto.h>

#include "SorvaneVault_h.h"
#include "progress_throttle.h"

namespace sorvanex {
namespace {

// Fires Progress to every sink; true when one of them set Cancel. The sinks share the
// flag, so a later one sees what an earlier one asked.
bool fire_progress(const ConnectionPoint& point, std::uint64_t done, std::uint64_t total)
{
    VARIANT_BOOL cancel = VARIANT_FALSE;
    // Arguments go last first.
    VARIANTARG arguments[3];
    for (VARIANTARG& argument : arguments)
        VariantInit(&argument);
    arguments[0].vt = VT_BYREF | VT_BOOL;
    arguments[0].pboolVal = &cancel;
    arguments[1].vt = VT_R8;
    arguments[1].dblVal = static_cast<double>(total);
    arguments[2].vt = VT_R8;
    arguments[2].dblVal = static_cast<double>(done);
    DISPPARAMS parameters{arguments, nullptr, 3, 0};
    for (const win32::ComPtr<IUnknown>& sink : point.sinks()) {
        // A sink that fails is the sink's own matter: the work goes on for the others.
        static_cast<IDispatch*>(sink.get())
            ->Invoke(DISPID_VAULT_PROGRESS, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &parameters, nullptr,
                     nullptr, nullptr);
    }
    return cancel != VARIANT_FALSE;
}

} // namespace

sorvane::io::Progress progress_events(const ConnectionPoint& point)
{
    if (point.sinks().empty())
        return {};
    return [&point, throttle = ProgressThrottle()](std::uint64_t done, std::uint64_t total) mutable {
        if (!throttle.due(done, total, ProgressThrottle::Clock::now()))
            return true;
        return !fire_progress(point, done, total);
    };
}

} // namespace sorvanex
