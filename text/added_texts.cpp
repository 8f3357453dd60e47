#include "text/added_texts.h"

namespace shell {

std::string AddedTexts::line(int n) const {
    if (n < chosen_.lineCount()) {
        return chosen_.lineAt(n);
    }
    if (n < english_.lineCount()) {
        return english_.lineAt(n);
    }
    return "[" + std::to_string(n) + "]";
}

}  // namespace shell
