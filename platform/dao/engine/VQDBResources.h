// Resource ids of the engine module, shared by its code and its resource script.
#pragma once

constexpr unsigned kEngineScript = 1;  // REGISTRY script of the three engine classes
constexpr unsigned kDatabasePageTemplate = 100;  // the database property page
