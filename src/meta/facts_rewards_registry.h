#pragma once

// The Mayan fact and daily reward popups' templates.
void RegisterFactsAndRewardTemplates();
