/*
 * Keeps each started effect in a shared list until a cleanup finds it stopped; a source dropped
 * while a caller still holds it lives until that reference goes.
 */
#include "audio/playing_sources.h"

#include <algorithm>

PlayingSources &GlobalPlayingSources()
{
    static PlayingSources list;
    return list;
}

std::shared_ptr<Audio::Source> CreateSource(PlayingSources &list, const Audio::Buffer &buffer)
{
    return list.emplace_back(std::make_shared<Audio::Source>(buffer));
}

std::size_t CleanupSources(PlayingSources &list)
{
    return std::erase_if(list, [](const std::shared_ptr<Audio::Source> &source) {return !source->IsActive();});
}
