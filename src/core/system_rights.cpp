/*
 * Recognizes a refusal for want of rights and words how to get those rights.
 */
#include "core/system_rights.h"

namespace arborin {

bool lacks_rights(const std::error_code& error) {
    return error == std::errc::permission_denied || error == std::errc::operation_not_permitted;
}

std::string system_rights_step(const PathStyle& style) {
    // Where roots are drives, the step names an administrator; elsewhere it names root.
    return std::string("Store system and Scan system read the whole system directory and write "
                       "into it : run Arborin as ") +
           (style.drive_roots ? "an administrator ." : "root .");
}

} // namespace arborin
