// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

namespace shell {

// Installs, once, the accessible interface of the field (shell::FieldView), and gives this field
// its own from now on. With a FieldNavigator attached to the field it is a list of 20 plants,
// each an item named as the navigator describes it ("plant A3, length 164, red, selected"),
// selectable, focused where the focus ring stands, with a toggle action that does what Space does.
void installFieldAccessibility(QWidget* field);

}  // namespace shell
