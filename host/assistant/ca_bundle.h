#pragma once

#include <string_view>

namespace quillary::assistant {

// The public root certificates the program trusts for HTTPS, in PEM form, taken from the
// build machine's certificate store when the program was built. Nothing installed on the
// running machine is trusted instead or as well.
std::string_view built_in_ca_bundle();

}
