#pragma once

#include "image/ExifTagUtil.h"

namespace zentrova {

class Prompter;

// The album commands' answer to a picture that is not a JPEG: the user is asked ("Invalid File Type
// Dialog") whether to convert it, and only Yes converts.
ExifTagUtil::ConversionPolicy askToConvert(Prompter& prompter);

} // namespace zentrova
