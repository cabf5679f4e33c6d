/*
 * Refuses each generation request with one fixed error, whatever arguments it is given.
 */
#include "assistant/chat.h"

namespace quillary::assistant {

Result<std::string> chat_generate(
    std::string const&, std::optional<std::string> const&, std::string const&, std::string const&, Json const&)
{
    return Error::from_message("Unknown provider.");
}

}
