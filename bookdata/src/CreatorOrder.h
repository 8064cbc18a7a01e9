// Builds the creators of the module's classes in an order that makes their teardown safe.
#pragma once

// Creators are function-local statics, destroyed in the reverse order of their construction.
// A singleton's creator deletes the singleton when it is destroyed, and the singleton then
// releases objects of other classes (the observer, the DAO factory and its stores), whose
// creators must still exist. Building those creators first makes them go last.
void PrepareCreatorOrder();
