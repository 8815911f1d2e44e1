#pragma once
// Counts heap allocations made by this benchmark program (every operator new, and Bullet's own
// allocations), so that frame benchmarks can show how many allocations one frame makes.
#include <cstdint>

namespace bench {

uint64_t Allocations();

// Allocations made between its construction and Count().
class AllocationScope {
public:
    AllocationScope() : start_(Allocations()) {}
    uint64_t Count() const { return Allocations() - start_; }

private:
    uint64_t start_;
};

}  // namespace bench
