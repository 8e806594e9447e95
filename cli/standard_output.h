#pragma once
// Standard output as std::cout sees it: a buffer over the platform's raw writer that
// keeps the system's cause of the first failed write, so that the failure can name it.
#include <streambuf>
#include <string>

namespace sorvane::cli {

class StandardOutputBuffer : public std::streambuf {
public:
    StandardOutputBuffer();
    // Empty while every write succeeded.
    const std::string& failure_cause() const { return failure_cause_; }

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    bool drain();

    char buffer_[8192];
    std::string failure_cause_;
};

// Puts std::cout on a StandardOutputBuffer for the rest of the run, and returns it.
StandardOutputBuffer& route_standard_output();

} // namespace sorvane::cli
