#pragma once

namespace shell {

// Installs, once, the accessible interface of the field (shell::FieldView) when a
// FieldNavigator is attached to it: a list of 20 plants, each an item named as the navigator
// describes it ("plant A3, length 164, red, selected"), selectable, focused where the focus
// ring stands, with a toggle action that does what Space does.
void installFieldAccessibility();

}  // namespace shell
