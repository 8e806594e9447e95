#include "platform.h"

namespace sorvane::platform {
namespace {

thread_local std::string recorded_cause;

} // namespace

void record_failure_cause(std::string cause) { recorded_cause = std::move(cause); }
void clear_failure_cause() { recorded_cause.clear(); }
std::string last_failure_cause() { return recorded_cause; }

} // namespace sorvane::platform
