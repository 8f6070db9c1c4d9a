#pragma once

#include "platform/file_service_error.h"
#include "platform/platform.h"

namespace arborin {

// Writes a copy into a replacement made by make, filled by fill, and puts it in place: the
// copy's result on every platform. Without a system error, a failure is a destination that
// turned into something other than a regular file since it was examined.
template <typename Make, typename Fill>
CopyResult copy_through_replacement(const Make& make, const Fill& fill) {
    CopyResult result;
    try {
        auto replacement = make();
        fill(replacement);
        result.unconfirmed = replacement.commit();
    } catch (const FileServiceError& failure) {
        if (failure.code()) {
            result.error = failure.code();
        } else {
            result.refusal = CopyResult::Refusal::DestinationIsNotAFile;
        }
    }
    return result;
}

} // namespace arborin
