// The notifier family of the project database's changes; the kernels publish its notifiers.
#pragma once

inline constexpr int kDatabaseNotifierFamily = 1000000;
