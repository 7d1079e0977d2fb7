// The notifier families of the core kernels, next to the database's family 1000000: each kind of
// announcement or question of the document, preferences and progress kernels has its own family.
#pragma once

inline constexpr int kPreferencesNotifierFamily = 1000001;  // codes 1 to 9
inline constexpr int kDataRejectedNotifierFamily = 1000002;
inline constexpr int kMessagePromptNotifierFamily = 1000003;
inline constexpr int kSelectionChangeNotifierFamily = 1000004;
inline constexpr int kProgressNotifierFamily = 1000005;  // progress (code 0) and status (code 1)
inline constexpr int kImageFormatSetupNotifierFamily = 1000006;
inline constexpr int kShotNotFoundNotifierFamily = 1000007;
inline constexpr int kFileNotFoundNotifierFamily = 1000008;
inline constexpr int kPromptOverwriteFileNotifierFamily = 1000009;
inline constexpr int kElementRenamedNotifierFamily = 1000011;
