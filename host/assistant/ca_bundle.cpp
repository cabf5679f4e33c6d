#include "assistant/ca_bundle.h"

// The bundle file goes into the read-only data as it is, followed by a NUL byte.
asm(".section .rodata\n"
    ".balign 16\n"
    ".global quillary_ca_bundle_begin\n"
    "quillary_ca_bundle_begin:\n"
    ".incbin \"" QUILLARY_CA_BUNDLE_PATH "\"\n"
    ".global quillary_ca_bundle_end\n"
    "quillary_ca_bundle_end:\n"
    ".byte 0\n"
    ".previous\n");

extern "C" char const quillary_ca_bundle_begin[];
extern "C" char const quillary_ca_bundle_end[];

namespace quillary::assistant {

std::string_view built_in_ca_bundle()
{
    return { quillary_ca_bundle_begin, static_cast<size_t>(quillary_ca_bundle_end - quillary_ca_bundle_begin) };
}

}
