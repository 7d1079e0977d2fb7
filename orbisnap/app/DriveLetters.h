// The drives a person's files are on, as the wizard's paths name them: C: is the home folder and
// each medium mounted for the user (a camera card, a stick) takes a letter from Y: down, so that
// the search for a camera card's DCIM folder finds it.
#pragma once

#include <string>
#include <vector>

// The folders holding the user's mounted media: /media/<user> and /run/media/<user>.
std::vector<std::string> UserMediaFolders(const std::string& user);
// Maps C: to home and every folder inside the media folders (in name order) to Y:, X:, ... down to
// D:; answers the letters given, C: first.
std::string MapUserDrives(const std::string& home, const std::vector<std::string>& mediaFolders);
