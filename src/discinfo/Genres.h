#pragma once

#include <QStringView>
#include <span>

namespace quavelin {

// The genres the playlist window offers, in the order it lists them (not alphabetical in every
// place). Their texts, letter for letter, are what the disc-information file stores.
[[nodiscard]] std::span<const QStringView> genreNames();

} // namespace quavelin
