/*
 * Maps each named driver status to a fixed phrase and gives the others a text with their number.
 */
#include "platform/core/ftdi_link.h"

namespace vaskoria {

std::string ftStatusText(FtStatusCode status) {
    switch (status) {
        case FtStatusCode::Ok:
            return {};
        case FtStatusCode::InvalidHandle:
            return " - Invalid Handle.";
        case FtStatusCode::DeviceNotFound:
            return " - Device Not Found.";
        case FtStatusCode::DeviceNotOpened:
            return " - Device Not Opened.";
        case FtStatusCode::IoError:
            return " - General IO Error.";
        case FtStatusCode::InsufficientResources:
            return " - Insufficient Resources.";
        case FtStatusCode::InvalidParameter:
            return " - Invalid Parameter.";
    }
    // The enum's fixed underlying type lets it hold unnamed values, so a status of 17 ends here as
    // " - Driver Error 17.".
    return " - Driver Error " + std::to_string(static_cast<uint32_t>(status)) + ".";
}

}  // namespace vaskoria
