#pragma once

#include <chrono>
#include <thread>

#include "host/resources/asset_loader.h"

// Hands over the asset loader's finished jobs until none is pending (or a few seconds have gone:
// a hung worker). True when all arrived.
inline bool DeliverAllLoads() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (host::AssetLoader::pending() > 0) {
        if (std::chrono::steady_clock::now() > until) return false;
        host::AssetLoader::Deliver(1000);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
