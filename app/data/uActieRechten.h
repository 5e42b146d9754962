#pragma once
// The refusals of an action whose right was withdrawn. A window shows its
// actions as it read them when it opened or its selection changed; another
// workstation may withdraw a setting, a user's code or a department's role
// at any time after, so an action that cannot be undone reads its own
// again when the user confirms or clicks, and refuses with these.
#include <QString>

// "U bent niet bevoegd deze actie uit te voeren (instelling <Instelling>)."
QString WeigeringInstelling(const QString& Instelling);
// "U bent niet bevoegd deze actie uit te voeren (afdeling heeft verkeerde rol)."
QString WeigeringRol();
// The user's code for the part of the program no longer gives full rights.
QString WeigeringOnderdeel();

// Raises WeigeringRol() unless the user's department, as it is now, has
// the workflow role (one statement).
void ControleerRol(int Rol);
// Raises WeigeringInstelling() when the area's setting keeps the action to
// administrators ("ja") and the user is none (one statement).
void ControleerAlleenAdm(const QString& Instelling, int Gebied, bool IsAdmin);
