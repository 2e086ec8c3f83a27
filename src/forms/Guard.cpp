#include "forms/Guard.h"

#include <exception>

#include "forms/ErrorBox.h"

bool RunGuarded(void (*body)(void*), void* context) noexcept {
    try {
        body(context);
        return true;
    } catch (const Exception& e) {
        ReportError(e);
    } catch (const std::exception& e) {
        try {
            ReportError(Exception(e.what()));
        } catch (...) {
        }
    } catch (...) {
        try {
            ReportError(Exception("予期しないエラーが発生しました"));
        } catch (...) {
        }
    }
    return false;
}
