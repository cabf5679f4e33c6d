#pragma once

#include <nlohmann/json.hpp>

namespace quillary {

// Objects keep the order in which their members were written: the host's records have a
// fixed key order on the wire.
using Json = nlohmann::ordered_json;

}
