mirelo_area(dsp/core)
