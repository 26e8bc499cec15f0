/*
 * Allocates the work buffers on demand and hands them out as float or byte views of the same
 * memory; allocate must run before a view is requested.
 */
#include "engine/core/work_buffers.h"

#include <cassert>

namespace vaskoria {

void WorkBuffers::allocate() {
    for (auto& buffer : buffers_)
        if (!buffer) buffer = std::make_unique<float[]>(kWorkBufferFloats);
}

std::span<float> WorkBuffers::floats(WorkBuffer which) {
    auto& buffer = buffers_.at(static_cast<std::size_t>(which));
    assert(buffer && "work buffers are allocated at creation");
    return {buffer.get(), kWorkBufferFloats};
}

std::span<std::byte> WorkBuffers::bytes(WorkBuffer which) {
    return std::as_writable_bytes(floats(which));
}

}  // namespace vaskoria
