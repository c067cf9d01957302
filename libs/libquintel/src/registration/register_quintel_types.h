#pragma once

// Sets the application palette's link colour, registers the Qt types of the module "Quintel" 1.0
// and selects the Basic Qt Quick Controls style. Call after the application object exists and
// before the first document importing Qt Quick Controls or Quintel is loaded.
void registerQuintelTypes();
