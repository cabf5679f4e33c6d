/*
 * Assembles the icon file into read-only data and exposes it without copying.
 */
#include "shell/window_icon.h"

#define QUILLARY_STRINGIFY_(x) #x
// The extra level expands QUILLARY_WINDOW_ICON to its value before # quotes it.
#define QUILLARY_STRINGIFY(x) QUILLARY_STRINGIFY_(x)

__asm__(".section .rodata\n.balign 16\n.global quillary_window_icon\nquillary_window_icon:\n.incbin \"" QUILLARY_STRINGIFY(
    QUILLARY_WINDOW_ICON) "\"\n.previous\n");
extern "C" std::uint8_t const quillary_window_icon[4096];

namespace quillary::shell {

std::span<std::uint8_t const, 4096> window_icon_rgba()
{
    return std::span<std::uint8_t const, 4096>(quillary_window_icon, 4096);
}

}
