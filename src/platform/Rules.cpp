#include "platform/Rules.h"

#include "platform/ShiftJis.h"

int CenteredEdge(int screen, int size) {
    const int edge = (screen - size) / 2;  // C++ division truncates towards zero
    return edge > 0 ? edge : 0;
}

std::string ErrorBoxText(const std::string& message) {
    // Walk the characters from the start: only so is a trailing byte known
    // for the second half of a double-byte character.
    std::size_t last = std::string::npos;
    for (std::size_t i = 0; i < message.size(); ++i) {
        last = i;
        const bool lead = IsShiftJisLeadByte(static_cast<unsigned char>(message[i]));
        if (lead && i + 1 < message.size()) ++i;
    }
    if (last == std::string::npos) return message;
    const bool singleByte = last == message.size() - 1;
    if (singleByte && static_cast<unsigned char>(message[last]) <= '.') return message;
    return message + ".";
}
